// The transport checked from outside: keep-alive, the backlog, the port kept to one server, and
// /health served while the store stalls.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <regex>

#include "ServerTestSupport.h"

namespace zorblast::server::test {
namespace {

TEST(Transport, OneConnectionCarriesManyRequests) {
  RunningService s;
  // Twenty requests one after another on one socket; the library's default closes after five.
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(uint16_t(s.port()));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  // A server that keeps the connection open but stays silent ends the wait after two seconds, so
  // the test fails instead of hanging.
  timeval timeout{2, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  const std::string request = "GET /health HTTP/1.1\r\nHost: x\r\n\r\n";
  const std::string body = R"({"status":"ok"})";
  int answered = 0;
  for (int i = 0; i < 20; ++i) {
    // MSG_NOSIGNAL turns a send on a connection the server has closed into an error return;
    // without it SIGPIPE would end the whole test program.
    if (send(fd, request.data(), request.size(), MSG_NOSIGNAL) != ssize_t(request.size())) break;
    std::string answer;
    char buffer[1024];
    // TCP may deliver one answer in several pieces, so read until the body has arrived. The break
    // below leaves only this inner loop; the check after it sees the incomplete answer and ends
    // the outer one.
    while (answer.find(body) == std::string::npos) {
      const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
      if (n <= 0) break;
      answer.append(buffer, size_t(n));
    }
    if (answer.rfind("HTTP/1.1 200", 0) != 0 || answer.find(body) == std::string::npos) break;
    ++answered;
  }
  close(fd);
  EXPECT_EQ(answered, 20);
}

TEST(Transport, TheListenBacklogIsRaised) {
  RunningService s;
  // For a listening socket ss reports the backlog in the Send-Q column.
  const std::string command = "ss -Hltn 'sport = :" + std::to_string(s.port()) + "' 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_TRUE(pipe);
  char line[512] = {};
  const bool read = std::fgets(line, sizeof line, pipe) != nullptr;
  pclose(pipe);
  ASSERT_TRUE(read) << command;
  std::cmatch m;
  // Skips Recv-Q and captures Send-Q: "LISTEN 0 128 ..." gives 128. Linux caps the backlog at
  // net.core.somaxconn, so the host's limit must be at least the default expected here.
  ASSERT_TRUE(std::regex_search(line, m, std::regex(R"(LISTEN\s+\d+\s+(\d+))"))) << line;
  EXPECT_EQ(std::stoi(m[1]), ServiceOptions{}.backlog) << line;
}

TEST(Transport, ASecondServerCannotShareThePort) {
  RunningService first;
  TempDir dir;
  std::string error;
  auto store = SqliteCouponStore::Open(dir / "c.db", &error);
  ASSERT_TRUE(store) << error;
  auto config = ConfigDocument::Load(ShippedConfig(), &error);
  AccessLog log;
  ServiceOptions options;
  // `first` is still listening on this port. If both sockets set SO_REUSEPORT, Linux would let the
  // second bind succeed and split the connections between them.
  options.port = first.port();
  HttpService second(options, config, *store, log);
  EXPECT_FALSE(second.Bind(&error));
  EXPECT_NE(error.find("cannot listen"), std::string::npos) << error;
}

// A store that holds every redemption until released, as a database that stalls would.
class StalledStore : public CouponStore {
 public:
  bool Create(const std::vector<Coupon>&, CreateFailure*) override { return true; }
  std::vector<Coupon> List() override { return {}; }
  bool Revoke(const std::string&) override { return false; }
  Redemption Redeem(const std::string&, int64_t, const std::string&) override {
    std::unique_lock lock(mutex_);
    ++waiting_;
    changed_.notify_all();
    // Waiting gives up the mutex, so further redemptions can enter and be counted. released_ is
    // never reset: a call arriving after Release() passes straight through.
    changed_.wait(lock, [this] { return released_; });
    return {};
  }
  std::string LogKey() override { return "key"; }
  bool WaitForWaiting(int count) {
    std::unique_lock lock(mutex_);
    // False when fewer than `count` redemptions have arrived within ten seconds. waiting_ is never
    // lowered, so it counts arrivals, not those still held.
    return changed_.wait_for(lock, std::chrono::seconds(10), [&] { return waiting_ >= count; });
  }
  void Release() {
    std::lock_guard lock(mutex_);
    released_ = true;
    // Redemptions and WaitForWaiting share one condition variable, so waking a single waiter could
    // pick the wrong one.
    changed_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  int waiting_ = 0;
  bool released_ = false;
};

TEST(Transport, HealthAnswersWhileEveryIoThreadWouldWaitForTheStore) {
  auto owned = std::make_unique<StalledStore>();
  // Taken before ownership moves into the service, since the test still has to release the store.
  StalledStore& store = *owned;
  ServiceOptions options;
  options.threads = 2;
  RunningService s(options, std::move(owned));
  std::vector<std::thread> coupons;
  for (int i = 0; i < options.threads; ++i)
    coupons.emplace_back([&s] { s.Verify("ANY"); });
  // EXPECT rather than ASSERT from here on: an early return would destroy joinable threads, which
  // calls std::terminate.
  EXPECT_TRUE(store.WaitForWaiting(options.threads));
  auto health = s.Client("probe");
  health.set_read_timeout(2, 0);
  auto res = health.Get("/health");
  EXPECT_TRUE(res && res->status == 200);
  // Must come before the joins: Redeem waits without a time limit.
  store.Release();
  for (auto& t : coupons) t.join();
}

}  // namespace
}  // namespace zorblast::server::test
