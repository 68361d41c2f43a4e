// The deployment of deploy/run-local, end to end: PostgreSQL, instances and haproxy on loopback. The
// real game (its main scene, settings and coupon panel) talking to haproxy: the coupon the script
// makes pays once, the second try is told it was used. Guesses from one address, spread by haproxy
// over two instances, meet one limit.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <random>
#include <regex>

#include "PgCluster.h"
#include "ServerTestSupport.h"
#include "costumes/ProfileFixture.h"
#include "data/GameProperty.h"
#include "data/Util.h"
#include "platform/core/GameObject.h"
#include "platform/core/MainThreadDispatcher.h"
#include "platform/core/SceneManager.h"
#include "platform/net/HttpClient.h"
#include "platform/services/Settings.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Text.h"
#include "scenes/GameScenes.h"
#include "screens/AlertView.h"
#include "screens/AlertViewController.h"
#include "startup/CouponPanel.h"
#include "startup/ServerClock.h"
#include "startup/ServerConfigCenter.h"

namespace zorblast::server::test {
namespace {

using namespace Kelvaran;

// `length` consecutive loopback ports, held until Release: each bound by this process, first alone
// (which fails if any socket has the port) and then marked reusable, so that the deployment's
// servers, which all bind with SO_REUSEADDR, can take them over, while nothing else can: a port
// picked by the kernel for another process's listener or connection skips a bound port. Ports only
// checked free and let go were taken meanwhile under load ("Address already in use").
class HeldPortRun {
 public:
  explicit HeldPortRun(int length) {
    std::mt19937 random{std::random_device{}()};
    // Below the kernel's range for ephemeral ports, where only explicit binds land.
    std::uniform_int_distribution<int> base(10000, 30000);
    for (int attempt = 0; attempt < 100 && fds_.empty(); ++attempt) {
      first_ = base(random);
      for (int p = first_; p < first_ + length; ++p) {
        const int fd = BindAlone(p);
        if (fd < 0) {
          Release();
          break;
        }
        fds_.push_back(fd);
      }
    }
    if (fds_.empty()) first_ = -1;
  }
  ~HeldPortRun() { Release(); }
  int first() const { return first_; }
  void Release() {
    for (int fd : fds_) close(fd);
    fds_.clear();
  }

 private:
  static int BindAlone(int port) {
    // Not inherited by the script's daemons, which would hold the port past Release.
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(uint16_t(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int yes = 1;
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes) != 0) {
      close(fd);
      return -1;
    }
    return fd;
  }
  int first_ = -1;
  std::vector<int> fds_;
};

struct Script {
  int status = -1;
  std::string output;
};
Script RunLocal(const std::string& env, const std::string& args) {
  Script s;
  std::FILE* pipe = popen((env + " " + SourcePath("deploy/run-local") + " " + args + " 2>&1").c_str(), "r");
  if (!pipe) return s;
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) s.output.append(buffer, n);
  const int raw = pclose(pipe);
  s.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return s;
}

// deploy/run-local started with `instances` on held ports, stopped at the end.
class LocalDeployment {
 public:
  explicit LocalDeployment(int instances) : ports_(instances + 3) {  // + haproxy, its status page, PostgreSQL
    front_ = ports_.first();
    if (front_ <= 0) return;
    env_ = "ZORBLAST_DEPLOY_DIR=" + (dir_ / "run") + " ZORBLAST_SERVER_BIN=" + ServerBinary() +
           " ZORBLAST_PORT=" + std::to_string(front_) + " ZORBLAST_STATS_PORT=" + std::to_string(front_ + instances + 1) +
           " ZORBLAST_PG_PORT=" + std::to_string(front_ + instances + 2);
    started_ = RunLocal(env_, "start " + std::to_string(instances));
    ports_.Release();  // the deployment listens on them now
  }
  ~LocalDeployment() {
    if (!env_.empty()) RunLocal(env_, "stop");
  }
  int front() const { return front_; }
  const Script& started() const { return started_; }
  Script Status() const { return RunLocal(env_, "status"); }
  std::string AccessLog(int instance) const { return ReadFile(dir_ / ("run/access-" + std::to_string(instance) + ".log")); }

 private:
  TempDir dir_;
  HeldPortRun ports_;
  int front_ = -1;
  std::string env_;
  Script started_;
};

bool DeploymentCanRun(std::string* why) {
  if (std::system("command -v haproxy >/dev/null 2>&1") != 0) {
    *why = "no haproxy (apt-get install haproxy)";
    return false;
  }
  if (!PgCluster::Shared()) {
    *why = "PostgreSQL cannot be started here: " + PgCluster::Failure();
    return false;
  }
  return true;
}

// One request on its own connection from the loopback address `from` (all of 127/8 is this host, and
// the balancer tells the addresses apart); the raw answer, or "" after 10 s without one.
std::string ExchangeFrom(const char* from, int port, const std::string& request) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const timeval limit{10, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  sockaddr_in source{};
  source.sin_family = AF_INET;
  inet_pton(AF_INET, from, &source.sin_addr);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(uint16_t(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  std::string answer;
  if (bind(fd, reinterpret_cast<sockaddr*>(&source), sizeof source) == 0 &&
      connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
      send(fd, request.data(), request.size(), MSG_NOSIGNAL) == ssize_t(request.size())) {
    char buffer[4096];
    for (ssize_t n; (n = recv(fd, buffer, sizeof buffer, 0)) > 0;) answer.append(buffer, size_t(n));
  }
  close(fd);
  return answer;
}

// A guess at a code that does not exist, with an X-Forwarded-For of the client's own making.
std::string GuessFrom(const char* from, int port, int n) {
  return ExchangeFrom(from, port,
                      "GET /verifyCoupon?coupon=NOSUCHCODE" + std::to_string(n) +
                          " HTTP/1.1\r\nHost: 127.0.0.1\r\nUser-Agent: zinkpow\r\nX-Forwarded-For: 10.9.8.7\r\n"
                          "Connection: close\r\n\r\n");
}

int CountLines(const std::string& text, const std::regex& line) {
  return int(std::distance(std::sregex_iterator(text.begin(), text.end(), line), std::sregex_iterator()));
}

class Deployment : public zorblast_test::ProfileFixture {
 protected:
  void SetUp() override {
    ProfileFixture::SetUp();
    std::string why;
    if (!DeploymentCanRun(&why)) GTEST_SKIP() << why;
  }
  template <class Done>
  static bool FramesUntil(Done done) {
    for (int i = 0; i < 20000 && !done(); ++i) {
      engine::Engine::Tick(1.0 / 60);
      if (!done()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
  }
};

TEST_F(Deployment, TheGameThroughHaproxyRedeemsACouponOnce) {
  LocalDeployment deployment(3);
  const int front = deployment.front();
  ASSERT_GT(front, 0);
  const Script& started = deployment.started();
  ASSERT_EQ(started.status, 0) << started.output;
  std::smatch m;
  ASSERT_TRUE(std::regex_search(started.output, m, std::regex("a coupon to try \\(500 rubies, once\\): (\\S+)")))
      << started.output;
  const std::string code = m[1];
  const Script status = deployment.Status();
  for (const char* up : {"s1 +UP", "s2 +UP", "s3 +UP"})
    EXPECT_TRUE(std::regex_search(status.output, std::regex(up))) << status.output;

  engine::MainThreadDispatcher::SetDeterministic(false);
  engine::Settings::LoadFromText(R"({"server": {"timeoutSeconds": 5}})");
  engine::Settings::Override("server.baseUrl", "http://127.0.0.1:" + std::to_string(front));
  ServerClock::Instance().currentUTCTimeStamp = 0;
  scenes::RegisterGameScenes();
  engine::SceneManager::LoadSceneNow(1);
  Frames(2);
  auto* client = &engine::Scene::Active().Create("ServerConfigCenter").AddComponent<ServerConfigCenter>();
  ASSERT_TRUE(FramesUntil([&] { return client->configFinished; }));
  // The configuration came through the balancer: it carries the server's clock.
  EXPECT_GT(ServerClock::Instance().currentUTCTimeStamp, 1'700'000'000);

  const auto submit = [&]() -> std::string {
    if (AlertViewController::IsShowing()) AlertViewController::Instance().alertView->Hide();
    if (!engine::GameObject::Find("CouponPanel") || !engine::GameObject::Find("CouponPanel")->activeInHierarchy()) {
      EXPECT_TRUE(engine::ui::EventSystem::PressButtonByName("SettingButton"));
      Frames(1);
      EXPECT_TRUE(engine::ui::EventSystem::PressButtonByName("CouponButton"));
      Frames(1);
    }
    auto* panel = engine::GameObject::Find("CouponPanel")->GetComponent<CouponPanel>();
    panel->inputField->SetText(code);
    Frames(1);
    EXPECT_TRUE(engine::ui::EventSystem::PressButtonByName("CouponSubmitButton"));
    EXPECT_TRUE(FramesUntil([&] { return !panel->requestInFlight(); }));
    return AlertViewController::IsShowing() ? AlertViewController::Instance().alertView->titleText->text() : "no alert";
  };
  const int before = GameProperty::Instance().GetRubi();
  EXPECT_EQ(submit(), Util::Format(Util::LocalizedText("get_rubi_by_coupon"), {"500"}));
  EXPECT_EQ(GameProperty::Instance().GetRubi(), before + 500);
  EXPECT_EQ(submit(), Util::LocalizedText("alread_used_coupon"));
  EXPECT_EQ(GameProperty::Instance().GetRubi(), before + 500);

  if (AlertViewController::IsShowing()) AlertViewController::Instance().alertView->Hide();
  EXPECT_TRUE(engine::net::HttpClient::WaitIdle(10));
  engine::Settings::LoadFromText("{}");
}

// The balancer spreads one address's guesses over both instances, each of which would allow 10 of
// its own; the whole deployment allows 10 a minute, and the 11th and 12th reach no instance. The
// client's own X-Forwarded-For neither names it to the instances nor moves its count.
TEST_F(Deployment, TenGuessesAMinutePerAddressAcrossInstances) {
  LocalDeployment deployment(2);
  ASSERT_GT(deployment.front(), 0);
  ASSERT_EQ(deployment.started().status, 0) << deployment.started().output;
  const int front = deployment.front();
  for (int n = 1; n <= 10; ++n)
    ASSERT_TRUE(GuessFrom("127.0.0.1", front, n).ends_with("\r\n\r\n{\"result\":\"invalid\"}")) << "guess " << n;
  for (int n = 11; n <= 12; ++n) {
    const std::string refused = GuessFrom("127.0.0.1", front, n);
    EXPECT_TRUE(refused.starts_with("HTTP/1.1 200 ")) << refused;
    EXPECT_TRUE(std::regex_search(refused, std::regex("\r\n[Rr]etry-[Aa]fter: [1-9][0-9]*\r\n"))) << refused;
    EXPECT_TRUE(std::regex_search(refused, std::regex("\r\n[Cc]ontent-[Tt]ype: application/json\r\n"))) << refused;
    EXPECT_TRUE(refused.ends_with("\r\n\r\n{\"error\":\"rate_limited\"}")) << refused;
  }
  EXPECT_TRUE(GuessFrom("127.0.0.2", front, 13).ends_with("\r\n\r\n{\"result\":\"invalid\"}"));

  // Every answered guess is in an instance's log, from the address haproxy saw.
  const std::regex first(" 127\\.0\\.0\\.1 GET /verifyCoupon .* invalid\n"), second(" 127\\.0\\.0\\.2 GET /verifyCoupon ");
  int logged = 0;
  for (int i = 0; i < 100 && logged < 11; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    logged = CountLines(deployment.AccessLog(1) + deployment.AccessLog(2), std::regex("GET /verifyCoupon "));
  }
  const std::string one = deployment.AccessLog(1), two = deployment.AccessLog(2);
  EXPECT_EQ(CountLines(one, first), 5) << one;
  EXPECT_EQ(CountLines(two, first), 5) << two;
  EXPECT_EQ(CountLines(one + two, second), 1) << one << two;
  EXPECT_EQ(CountLines(one + two, std::regex("GET /verifyCoupon ")), 11) << one << two;
  EXPECT_EQ((one + two).find("10.9.8.7"), std::string::npos) << one << two;
}

}  // namespace
}  // namespace zorblast::server::test
