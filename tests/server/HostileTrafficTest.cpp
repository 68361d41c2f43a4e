// Hostile peers against one server binary on loopback: each attack is bounded in sockets, bytes and
// time, and while it goes on /health must keep answering and the server's memory stay bounded.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "ServerTestSupport.h"

namespace zorblast::server::test {
namespace {

using nlohmann::json;
using namespace std::chrono_literals;

// A liveness bound, not a speed target: an answer that takes longer counts as none.
constexpr timeval kHealthBound{2, 0};
// The server's resident memory under attack; it idles near 20 MB (near 100 MB under AddressSanitizer,
// whose shadow memory and freed-block quarantine grow with every allocation). An unbounded header
// stream grew the old server past 400 MB.
#if defined(__SANITIZE_ADDRESS__)
constexpr long kRssBoundKiB = 320 * 1024;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr long kRssBoundKiB = 320 * 1024;
#else
constexpr long kRssBoundKiB = 128 * 1024;
#endif
#else
constexpr long kRssBoundKiB = 128 * 1024;
#endif

struct HostileTraffic : ::testing::Test {
  TempDir dir;
  std::unique_ptr<Child> server;
  int port = -1;

  static void SetUpTestSuite() {
    // The idle flood needs a few thousand descriptors in this process.
    rlimit files{};
    getrlimit(RLIMIT_NOFILE, &files);
    files.rlim_cur = files.rlim_max;
    setrlimit(RLIMIT_NOFILE, &files);
  }

  void Start(std::vector<std::string> options = {}) {
    std::vector<std::string> args = {"--port", "0", "--db", dir / "c.db", "--create-db", "--access-log", dir / "access.log",
                                     "--idle-timeout", "1", "--request-timeout", "2"};
    args.insert(args.end(), options.begin(), options.end());
    server = std::make_unique<Child>(dir, "server", args);
    port = server->Port();
    ASSERT_GT(port, 0) << ReadFile(server->err);
  }

  bool HealthAnswers() const { return test::HealthAnswers(port, kHealthBound); }
  long RssKiB() const { return test::RssKiB(server->pid); }

  void ExpectStanding(const char* during) const {
    EXPECT_TRUE(HealthAnswers()) << during;
    const long rss = RssKiB();
    EXPECT_GT(rss, 0) << during;
    EXPECT_LT(rss, kRssBoundKiB) << during;
  }

  void AddCoupon(const std::string& code) const {
    Child made(dir, "create", {"coupon", "create", "--code", code, "--rubi", "5", "--db", dir / "c.db", "--create-db"});
    EXPECT_EQ(made.Wait(), 0) << ReadFile(made.err);
  }
  std::string Verify(const std::string& code, const std::vector<std::string>& headers = {}) const {
    const int fd = Connect(port);
    std::string request = "GET /verifyCoupon?coupon=" + code + " HTTP/1.1\r\nHost: x\r\nUser-Agent: zinkpow\r\n";
    for (const auto& h : headers) request += h + "\r\n";
    SendAll(fd, request + "Connection: close\r\n\r\n");
    const std::string answer = ReadToEnd(fd);
    close(fd);
    const auto body = answer.find("\r\n\r\n");
    return body == std::string::npos ? answer : answer.substr(body + 4);
  }
};

TEST_F(HostileTraffic, AnEndlessStreamOfHeaderLinesIsCutOff) {
  ASSERT_NO_FATAL_FAILURE(Start());
  const int fd = Connect(port, {2, 0});
  ASSERT_GE(fd, 0);
  // The server must stop reading (and close) long before the flood's 64 MiB.
  const HeaderFlood flood = FloodHeaders(fd, [&] { ExpectStanding("while headers flood in"); });
  EXPECT_TRUE(flood.cut) << flood.sent << " bytes of headers taken";
  EXPECT_LT(flood.sent, size_t(16) << 20);
  close(fd);
  ExpectStanding("after a header flood");
}

TEST_F(HostileTraffic, SlowHeadersAreTimedOutWhileOthersAreServed) {
  ASSERT_NO_FATAL_FAILURE(Start());
  std::vector<int> drips;
  for (int i = 0; i < 200; ++i) {
    const int fd = Connect(port, {1, 0});
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(SendAll(fd, "GET /health HTTP/1.1\r\n"));
    drips.push_back(fd);
  }
  // A byte of a header line every 100 ms from each: the whole request never arrives within its
  // 2 s, so each connection is closed although it never went quiet.
  const std::string line = "X-Drip: slowly-slowly-slowly-slowly-slowly-slowly\r\n";
  size_t closed = 0;
  for (size_t step = 0; step < 60 && closed < drips.size(); ++step) {
    closed = 0;
    for (int& fd : drips) {
      if (fd < 0 || !SendAll(fd, std::string(1, line[step % line.size()]))) {
        if (fd >= 0) close(fd);
        fd = -1;
        ++closed;
      }
    }
    if (step % 10 == 0) ExpectStanding("while headers drip in");
    std::this_thread::sleep_for(100ms);
  }
  EXPECT_EQ(closed, drips.size()) << "dripping connections still open after 6 s";
  for (int fd : drips)
    if (fd >= 0) close(fd);
  ExpectStanding("after slow headers");
}

TEST_F(HostileTraffic, AFloodOfIdleConnectionsLeavesRoomForOthers) {
  ASSERT_NO_FATAL_FAILURE(Start({"--idle-timeout", "60"}));  // the idle ones stay open
  std::vector<int> idle;
  for (int i = 0; i < 3000; ++i) {
    const int fd = Connect(port);
    if (fd < 0) break;
    idle.push_back(fd);
  }
  EXPECT_EQ(idle.size(), 3000u);
  ExpectStanding("with 3000 idle connections open");
  for (int fd : idle) close(fd);
  ExpectStanding("after an idle flood");
}

TEST_F(HostileTraffic, ConnectionsOverTheCapAreClosedAndCounted) {
  ASSERT_NO_FATAL_FAILURE(Start({"--max-connections", "100", "--idle-timeout", "60"}));
  std::vector<int> open;
  for (int i = 0; i < 100; ++i) open.push_back(Connect(port));
  // Each of these is accepted and closed at once: the peer reads the end of the stream.
  size_t ended = 0;
  for (int i = 0; i < 50; ++i) {
    const int fd = Connect(port, {2, 0});
    char byte;
    if (fd >= 0 && recv(fd, &byte, 1, 0) == 0) ++ended;
    if (fd >= 0) close(fd);
  }
  EXPECT_EQ(ended, 50u);
  EXPECT_TRUE(server->SaysOnStderr("refused 50 connections over the cap of 100")) << ReadFile(server->err);
  for (int fd : open) close(fd);
  // The server frees the closed ones as it reads their end.
  for (int i = 0; i < 100 && !HealthAnswers(); ++i) std::this_thread::sleep_for(10ms);
  ExpectStanding("after the cap was reached");
}

// A body is read as a body whatever it holds, and one that cannot be framed ends the connection:
// the coupon request hidden in each is never served.
TEST_F(HostileTraffic, NothingInARequestBodyIsServedAsTheNextRequest) {
  ASSERT_NO_FATAL_FAILURE(Start());
  AddCoupon("SMUGGLED");
  for (const SmugglingAttempt& c : SmugglingAttempts("SMUGGLED")) {
    const int fd = Connect(port, {3, 0});
    ASSERT_GE(fd, 0);
    SendAll(fd, c.request);
    const std::string answer = ReadToEnd(fd);
    close(fd);
    EXPECT_EQ(answer.find("result"), std::string::npos) << c.what << ":\n" << answer;
    EXPECT_LE(Count(answer, "HTTP/1.1 "), 2u) << c.what << ":\n" << answer;
  }
  EXPECT_EQ(json::parse(Verify("SMUGGLED"))["result"], "success");
  ExpectStanding("after smuggling attempts");
}

// haproxy appends its own X-Forwarded-For line after the one the client wrote: the limit and the log
// follow the balancer's line, whatever the client claims.
TEST_F(HostileTraffic, AForgedForwardedForDoesNotWalkAroundTheLimit) {
  ASSERT_NO_FATAL_FAILURE(Start({"--trusted-proxy", "127.0.0.1", "--invalid-limit", "3"}));
  std::string last;
  for (int i = 0; i < 6; ++i)
    last = Verify("GUESS" + std::to_string(i),
                  {"X-Forwarded-For: 198.51.100." + std::to_string(i), "X-Forwarded-For: 203.0.113.5"});
  EXPECT_EQ(last, R"({"error":"rate_limited"})");
  kill(server->pid, SIGTERM);
  ASSERT_EQ(server->Wait(), 0);
  const std::string log = ReadFile(dir / "access.log");
  EXPECT_EQ(Count(log, "Z 203.0.113.5 GET /verifyCoupon"), 6u) << log;
  EXPECT_EQ(log.find("198.51.100."), std::string::npos) << log;
}

}  // namespace
}  // namespace zorblast::server::test
