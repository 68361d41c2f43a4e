// A raw TCP server on a free loopback port that plays one script on every connection it accepts: the
// hostile peer of the client's tests, free to break HTTP in ways no real server library would.
#pragma once
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace testsupport {

// One accepted connection, as the script sees it.
class PeerConnection {
 public:
  PeerConnection(int fd, std::function<void(const std::string&)> onHead) : fd_(fd), onHead_(std::move(onHead)) {}

  // Reads up to the end of the request's header block (or until the client goes); returns what came.
  std::string ReadHead() {
    std::string head;
    char buffer[4096];
    while (head.find("\r\n\r\n") == std::string::npos && head.size() < 65536) {
      if (!Readable(10000)) break;
      const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
      if (n <= 0) {
        left_ = true;
        break;
      }
      head.append(buffer, static_cast<size_t>(n));
    }
    onHead_(head);
    return head;
  }
  // Sends all of text; false once the client has closed the connection.
  bool Send(std::string_view text) {
    while (!text.empty()) {
      const ssize_t n = ::send(fd_, text.data(), text.size(), MSG_NOSIGNAL);
      if (n <= 0) {
        left_ = true;
        return false;
      }
      sent_ += static_cast<size_t>(n);
      text.remove_prefix(static_cast<size_t>(n));
    }
    return true;
  }
  // Sends text one byte at a time with a pause before each; false once the client has gone.
  bool Drip(std::string_view text, std::chrono::milliseconds pause) {
    for (char c : text) {
      if (!Hold(pause) || !Send(std::string_view(&c, 1))) return false;
    }
    return true;
  }
  // Waits without answering; false as soon as the client closes the connection.
  bool Hold(std::chrono::milliseconds span) {
    const auto end = std::chrono::steady_clock::now() + span;
    while (std::chrono::steady_clock::now() < end) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
      if (!Readable(static_cast<int>(left.count()) + 1)) continue;
      char byte;
      const ssize_t n = ::recv(fd_, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
      if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)) {
        left_ = true;
        return false;
      }
      if (n > 0) (void)::recv(fd_, &byte, 1, 0);  // anything more the client says is ignored
    }
    return true;
  }
  // Whether the client closed the connection while the script was still playing.
  bool clientLeft() const { return left_; }
  size_t bytesSent() const { return sent_; }

 private:
  bool Readable(int timeoutMs) {
    pollfd p{fd_, POLLIN, 0};
    return ::poll(&p, 1, timeoutMs) > 0;
  }
  int fd_;
  std::function<void(const std::string&)> onHead_;
  bool left_ = false;
  size_t sent_ = 0;
};

class RawPeer {
 public:
  using Script = std::function<void(PeerConnection&)>;

  explicit RawPeer(Script script) : script_(std::move(script)) {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    const int yes = 1;
    ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(listener_, 16);
    socklen_t length = sizeof address;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { Serve(); });
  }
  ~RawPeer() { Stop(); }
  RawPeer(const RawPeer&) = delete;
  RawPeer& operator=(const RawPeer&) = delete;

  int port() const { return port_; }
  std::string base(const std::string& scheme = "http") const {
    return scheme + "://127.0.0.1:" + std::to_string(port_);
  }
  // Accepts no more connections and waits for the one being played to end; the totals below are final
  // from here.
  void Stop() {
    if (!thread_.joinable()) return;
    stopping_ = true;
    ::shutdown(listener_, SHUT_RDWR);
    thread_.join();
    ::close(listener_);
  }
  // Totals over every connection served so far.
  int connections() const { return connections_; }
  bool clientLeft() const { return clientLeft_; }
  size_t bytesSent() const { return bytesSent_; }
  // The last request head a script read.
  std::string lastHead() const {
    std::lock_guard lock(mutex_);
    return lastHead_;
  }

 private:
  // Connections are played one after another: the tests make one request at a time.
  void Serve() {
    while (!stopping_) {
      const int fd = ::accept(listener_, nullptr, nullptr);
      if (fd < 0) return;
      // A small send buffer keeps what the kernel holds for a reader that has stopped close to nothing.
      const int small = 16 * 1024;
      ::setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
      ++connections_;
      PeerConnection connection(fd, [this](const std::string& head) {
        std::lock_guard lock(mutex_);
        lastHead_ = head;
      });
      script_(connection);
      if (connection.clientLeft()) clientLeft_ = true;
      bytesSent_ += connection.bytesSent();
      ::close(fd);
    }
  }

  Script script_;
  int listener_ = -1;
  int port_ = 0;
  std::thread thread_;
  std::atomic<bool> stopping_ = false;
  std::atomic<int> connections_ = 0;
  std::atomic<bool> clientLeft_ = false;
  std::atomic<size_t> bytesSent_ = 0;
  mutable std::mutex mutex_;
  std::string lastHead_;
};

}  // namespace testsupport
