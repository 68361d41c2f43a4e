// The deployment of deploy/run-local, end to end: PostgreSQL, three instances and haproxy on
// loopback, and the real game (its main scene, settings and coupon panel) talking to haproxy. The
// coupon the script makes pays once; the second try is told it was used.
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

class Deployment : public zorblast_test::ProfileFixture {
 protected:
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
  if (std::system("command -v haproxy >/dev/null 2>&1") != 0) GTEST_SKIP() << "no haproxy (apt-get install haproxy)";
  if (!PgCluster::Shared()) GTEST_SKIP() << "PostgreSQL cannot be started here: " << PgCluster::Failure();
  TempDir dir;
  HeldPortRun ports(6);  // haproxy, three instances, its status page, PostgreSQL
  const int front = ports.first();
  ASSERT_GT(front, 0);
  const std::string env = "ZORBLAST_DEPLOY_DIR=" + (dir / "run") + " ZORBLAST_SERVER_BIN=" + ServerBinary() +
                          " ZORBLAST_PORT=" + std::to_string(front) +
                          " ZORBLAST_STATS_PORT=" + std::to_string(front + 4) +
                          " ZORBLAST_PG_PORT=" + std::to_string(front + 5);
  const Script started = RunLocal(env, "start 3");
  ports.Release();  // the deployment listens on them now
  struct StopAtEnd {
    std::string env;
    ~StopAtEnd() { RunLocal(env, "stop"); }
  } stop{env};
  ASSERT_EQ(started.status, 0) << started.output;
  std::smatch m;
  ASSERT_TRUE(std::regex_search(started.output, m, std::regex("a coupon to try \\(500 rubies, once\\): (\\S+)")))
      << started.output;
  const std::string code = m[1];
  const Script status = RunLocal(env, "status");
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

}  // namespace
}  // namespace zorblast::server::test
