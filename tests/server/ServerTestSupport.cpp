#include "ServerTestSupport.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>

namespace zorblast::server::test {

std::string RawExchange(int port, const std::string& request) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(uint16_t(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  std::string answer;
  if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
      send(fd, request.data(), request.size(), MSG_NOSIGNAL) == ssize_t(request.size())) {
    char buffer[4096];
    ssize_t n;
    while ((n = recv(fd, buffer, sizeof buffer, 0)) > 0) answer.append(buffer, size_t(n));
  }
  close(fd);
  return answer;
}

int Connect(int port, timeval timeout) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(uint16_t(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
  if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

bool SendAll(int fd, const std::string& bytes) {
  return send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == ssize_t(bytes.size());
}

HeaderFlood FloodHeaders(int fd, const std::function<void()>& standing) {
  HeaderFlood flood;
  std::string lines;
  for (int i = 0; i < 1024; ++i) lines += "X-Flood-" + std::to_string(i) + ": yes\r\n";
  flood.cut = !SendAll(fd, "GET /health HTTP/1.1\r\nHost: x\r\n");
  while (!flood.cut && flood.sent < (64u << 20)) {
    if (!SendAll(fd, lines)) flood.cut = true;
    else flood.sent += lines.size();
    if (flood.sent % (4u << 20) < lines.size()) standing();
  }
  return flood;
}

std::string ReadToEnd(int fd) {
  std::string answer;
  char buffer[4096];
  for (ssize_t n; (n = recv(fd, buffer, sizeof buffer, 0)) > 0;) answer.append(buffer, size_t(n));
  return answer;
}

size_t Count(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

long RssKiB(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

bool HealthAnswers(int port, timeval bound) {
  const int fd = Connect(port, bound);
  if (fd < 0) return false;
  const bool sent = SendAll(fd, "GET /health HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
  const std::string answer = sent ? ReadToEnd(fd) : "";
  close(fd);
  return answer.rfind("HTTP/1.1 200", 0) == 0 && answer.find(R"({"status":"ok"})") != std::string::npos;
}

std::vector<SmugglingAttempt> SmugglingAttempts(const std::string& hiddenCode) {
  const std::string hidden =
      "GET /verifyCoupon?coupon=" + hiddenCode + " HTTP/1.1\r\nHost: x\r\nUser-Agent: zinkpow\r\n\r\n";
  const auto padded = [&](size_t size) { return hidden + std::string(size - hidden.size(), 'p'); };
  const auto chunk = [](const std::string& data) {
    char size[16];
    std::snprintf(size, sizeof size, "%zx\r\n", data.size());
    return size + data + "\r\n";
  };
  const std::string head = "GET /health HTTP/1.1\r\nHost: x\r\n";
  // A server that reads 4,096 bytes of a longer request and parses on from there finds the hidden one.
  const auto past4096 = [&] {
    const std::string top = head + "Content-Length: 4100\r\n\r\n";
    const std::string body = std::string(4096 - top.size(), 'p') + hidden;
    return head + "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
  };
  std::vector<SmugglingAttempt> attempts = {
      {"a body that goes past 4,096 bytes", past4096()},
      {"a body of 5000 bytes", head + "Content-Length: 5000\r\n\r\n" + padded(5000)},
      {"a body of 100 bytes", head + "Content-Length: 100\r\n\r\n" + padded(100)},
      {"a chunked body", head + "Transfer-Encoding: chunked\r\n\r\n" + chunk(hidden) + "0\r\n\r\n"},
      {"a chunked body over the bound", head + "Transfer-Encoding: chunked\r\n\r\n" + chunk(padded(3000)) +
                                            chunk(padded(3000)) + "0\r\n\r\n"},
      {"Content-Length then chunked", head + "Content-Length: 4\r\nTransfer-Encoding: chunked\r\n\r\n" +
                                          chunk(hidden) + "0\r\n\r\n"},
      {"chunked then Content-Length", head + "Transfer-Encoding: chunked\r\nContent-Length: 4\r\n\r\n" +
                                          chunk(hidden) + "0\r\n\r\n"},
      {"two lengths", head + "Content-Length: 0\r\nContent-Length: " + std::to_string(hidden.size()) + "\r\n\r\n" +
                          hidden},
  };
  for (auto& attempt : attempts) attempt.request += "GET /health HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n";
  return attempts;
}

}  // namespace zorblast::server::test
