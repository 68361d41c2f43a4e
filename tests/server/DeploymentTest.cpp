// The deployment of deploy/run-local, end to end: PostgreSQL, instances and haproxy on loopback. The
// real game (its main scene, settings and coupon panel) talking to haproxy: the coupon the script
// makes pays once, the second try is told it was used. Guesses from one address, spread by haproxy
// over two instances, meet one limit.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <nlohmann/json.hpp>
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
// Runs the script to its end and collects stdout and stderr together. The status stays -1 if the
// pipe cannot be opened or the shell did not exit normally.
Script RunLocal(const std::string& env, const std::string& args) {
  Script s;
  std::FILE* pipe = popen((env + " " + SourcePath("deploy/run-local") + " " + args + " 2>&1").c_str(), "r");
  if (!pipe) return s;
  char buffer[4096];
  // End of file comes only when every holder of the pipe's write end has closed it, so a
  // background process that kept the script's output open would block this loop.
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) s.output.append(buffer, n);
  const int raw = pclose(pipe);
  s.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return s;
}

// deploy/run-local started with `instances` on held ports, stopped at the end.
class LocalDeployment {
 public:
  // serverArgs: further options of every instance.
  explicit LocalDeployment(int instances, const std::string& serverArgs = "")
      : ports_(instances + 3) {  // + haproxy, its status page, PostgreSQL
    front_ = ports_.first();
    if (front_ <= 0) return;
    env_ = "ZORBLAST_DEPLOY_DIR=" + (dir_ / "run") + " ZORBLAST_SERVER_BIN=" + ServerBinary() +
           " ZORBLAST_PORT=" + std::to_string(front_) + " ZORBLAST_STATS_PORT=" + std::to_string(front_ + instances + 1) +
           " ZORBLAST_PG_PORT=" + std::to_string(front_ + instances + 2) + " ZORBLAST_SERVER_ARGS='" + serverArgs + "'";
    pgPort_ = front_ + instances + 2;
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
  std::string RunFile(const std::string& name) const { return ReadFile(dir_ / ("run/" + name)); }
  // A process the script started, from its pid file ("haproxy", "server-1", ...).
  pid_t Pid(const std::string& name) const {
    const std::string text = RunFile(name + ".pid");
    return text.empty() ? -1 : pid_t(std::stol(text));
  }
  std::string DbUri() const { return "postgresql://zorblast@127.0.0.1:" + std::to_string(pgPort_) + "/zorblast"; }

 private:
  TempDir dir_;
  HeldPortRun ports_;
  int front_ = -1;
  int pgPort_ = -1;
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
                          "X-Forwarded-For: 10.9.8.6, 10.9.8.5\r\nConnection: close\r\n\r\n");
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

TEST_F(Deployment, ARunThroughHaproxyIsCheckedOnceWhicheverInstanceTakesIt) {
  LocalDeployment deployment(2, "--replayer " + ReplayerDouble() + " --data-version ab12");
  ASSERT_GT(deployment.front(), 0);
  ASSERT_EQ(deployment.started().status, 0) << deployment.started().output;
  httplib::Client cli("127.0.0.1", deployment.front());
  cli.set_default_headers({{"User-Agent", contract::ScoreRequest::kAgent}});
  const std::string run = "score=31\nclaimed=31\nseed=4\nframes=60\ndata_version=ab12\n";
  const std::string target = "/score?install=" + std::string(32, 'd') + "&name=Dee";
  // The balancer takes turns: the copies reach both instances.
  std::vector<bool> duplicates;
  for (int i = 0; i < 4; ++i) {
    auto res = cli.Post(target, run, "application/octet-stream");
    ASSERT_TRUE(res);
    ASSERT_EQ(res->status, 200) << res->body;
    duplicates.push_back(nlohmann::json::parse(res->body).value("duplicate", false));
  }
  EXPECT_EQ(duplicates, (std::vector<bool>{false, true, true, true}));
  const std::string tampered = "score=31\nclaimed=3100\nseed=5\nframes=60\ndata_version=ab12\n";
  auto refused = cli.Post(target, tampered, "application/octet-stream");
  ASSERT_TRUE(refused);
  EXPECT_EQ(nlohmann::json::parse(refused->body).value("reason", ""), contract::ScoreRefusal::kScoreMismatch);
  for (int i = 0; i < 2; ++i) {
    auto board = cli.Get("/leaderboard?board=all");
    ASSERT_TRUE(board);
    EXPECT_EQ(nlohmann::json::parse(board->body)["top"],
              nlohmann::json::parse(R"([{"rank":1,"name":"Dee","score":31}])"));
  }
  EXPECT_NE(deployment.AccessLog(1).find("POST /score"), std::string::npos);
  EXPECT_NE(deployment.AccessLog(2).find("POST /score"), std::string::npos);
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
  EXPECT_EQ((one + two).find("10.9.8."), std::string::npos) << one << two;
}

// The attacks of the single-instance hostile test, at haproxy in front of two instances: the
// balancer cuts each off before it reaches an instance or holds it without taking an instance's
// slot, /health through it keeps answering, and no process of the deployment grows past its bound.
class DeploymentUnderAttack : public ::testing::Test {
 protected:
  // As for one instance: an answer that takes longer counts as none.
  static constexpr timeval kHealthBound{2, 0};
  // Resident memory under attack: an instance and haproxy each idle under 20 MB (a connection
  // that sent part of a request holds up to two 16 KiB buffers in haproxy).
  static constexpr long kInstanceRssBoundKiB = 128 * 1024;
  static constexpr long kHaproxyRssBoundKiB = 256 * 1024;

  static void SetUpTestSuite() {
    // The idle flood needs a few thousand descriptors in this process.
    rlimit files{};
    getrlimit(RLIMIT_NOFILE, &files);
    files.rlim_cur = files.rlim_max;
    setrlimit(RLIMIT_NOFILE, &files);
    std::string why;
    if (DeploymentCanRun(&why)) deployment_ = new LocalDeployment(2);
  }
  static void TearDownTestSuite() {
    delete deployment_;
    deployment_ = nullptr;
  }
  void SetUp() override {
    std::string why;
    if (!deployment_) GTEST_SKIP() << (DeploymentCanRun(&why) ? "" : why);
    ASSERT_GT(deployment_->front(), 0);
    ASSERT_EQ(deployment_->started().status, 0) << deployment_->started().output;
    front = deployment_->front();
  }

  void ExpectStanding(const char* during) const {
    EXPECT_TRUE(HealthAnswers(front, kHealthBound)) << during;
    for (const char* name : {"server-1", "server-2"}) {
      const long rss = RssKiB(deployment_->Pid(name));
      EXPECT_GT(rss, 0) << name << " " << during;
      EXPECT_LT(rss, kInstanceRssBoundKiB) << name << " " << during;
    }
    const long rss = RssKiB(deployment_->Pid("haproxy"));
    EXPECT_GT(rss, 0) << "haproxy " << during;
    EXPECT_LT(rss, kHaproxyRssBoundKiB) << "haproxy " << during;
  }

  // `count` connections that each send `start` and then one byte of `drip` every 100 ms; true once
  // the peer has closed all of them, false if some are still open after `seconds`.
  bool DripsAreCutOff(int count, const std::string& start, const std::string& drip, int seconds, const char* what) {
    std::vector<int> drips;
    for (int i = 0; i < count; ++i) {
      const int fd = Connect(front, {1, 0});
      if (fd < 0 || !SendAll(fd, start)) {
        ADD_FAILURE() << what << ": connection " << i << " refused";
        if (fd >= 0) close(fd);
        break;
      }
      drips.push_back(fd);
    }
    size_t closed = 0;
    for (size_t step = 0; step < size_t(seconds) * 10 && closed < drips.size(); ++step) {
      closed = 0;
      for (int& fd : drips) {
        if (fd >= 0 && !SendAll(fd, std::string(1, drip[step % drip.size()]))) {
          close(fd);
          fd = -1;
        }
        if (fd < 0) ++closed;
      }
      if (step % 10 == 5) ExpectStanding(what);
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    for (int fd : drips)
      if (fd >= 0) close(fd);
    return closed == drips.size() && !drips.empty();
  }

  static LocalDeployment* deployment_;
  int front = -1;
};
LocalDeployment* DeploymentUnderAttack::deployment_ = nullptr;

TEST_F(DeploymentUnderAttack, AnEndlessStreamOfHeaderLinesIsCutOffAtTheBalancer) {
  const int fd = Connect(front, {2, 0});
  ASSERT_GE(fd, 0);
  // haproxy must stop reading (and close) long before the flood's 64 MiB.
  const HeaderFlood flood = FloodHeaders(fd, [&] { ExpectStanding("while headers flood in"); });
  EXPECT_TRUE(flood.cut) << flood.sent << " bytes of headers taken";
  EXPECT_LT(flood.sent, size_t(16) << 20);
  close(fd);
  ExpectStanding("after a header flood");
}

// Each dripping connection is closed once its request has not arrived whole within the balancer's
// bound, however steadily it drips; meanwhile others are served.
TEST_F(DeploymentUnderAttack, SlowHeadersAreTimedOutAtTheBalancer) {
  EXPECT_TRUE(DripsAreCutOff(200, "GET /health HTTP/1.1\r\n", "X-Drip: slowly-slowly-slowly\r\n", 8,
                             "while headers drip in"));
  ExpectStanding("after slow headers");
}

// A body sent a byte at a time: more of them than both instances take at once (24 each).
TEST_F(DeploymentUnderAttack, SlowBodiesTakeNoInstancesSlot) {
  EXPECT_TRUE(DripsAreCutOff(80, "GET /health HTTP/1.1\r\nHost: x\r\nContent-Length: 1000\r\n\r\n", "p", 8,
                             "while bodies drip in"));
  ExpectStanding("after slow bodies");
}

TEST_F(DeploymentUnderAttack, AFloodOfIdleConnectionsLeavesRoomForOthers) {
  std::vector<int> idle;
  for (int i = 0; i < 3000; ++i) {
    const int fd = Connect(front);
    if (fd < 0) break;
    idle.push_back(fd);
  }
  EXPECT_EQ(idle.size(), 3000u);
  ExpectStanding("with 3000 idle connections open");
  for (int fd : idle) close(fd);
  ExpectStanding("after an idle flood");
}

TEST_F(DeploymentUnderAttack, NothingInARequestBodyIsServedAsTheNextRequest) {
  const TempDir dir;
  Child made(dir, "create",
             {"coupon", "create", "--code", "SMUGGLED", "--rubi", "5", "--db", deployment_->DbUri()});
  ASSERT_EQ(made.Wait(), 0) << ReadFile(made.err);
  for (const SmugglingAttempt& c : SmugglingAttempts("SMUGGLED")) {
    const int fd = Connect(front, {3, 0});
    ASSERT_GE(fd, 0);
    SendAll(fd, c.request);
    const std::string answer = ReadToEnd(fd);
    close(fd);
    EXPECT_EQ(answer.find("result"), std::string::npos) << c.what << ":\n" << answer;
    EXPECT_LE(Count(answer, "HTTP/1.1 "), 2u) << c.what << ":\n" << answer;
  }
  const std::string redeemed = ExchangeFrom("127.0.0.3", front,
                                            "GET /verifyCoupon?coupon=SMUGGLED HTTP/1.1\r\nHost: x\r\n"
                                            "User-Agent: zinkpow\r\nConnection: close\r\n\r\n");
  EXPECT_NE(redeemed.find(R"("result":"success")"), std::string::npos) << redeemed;
  ExpectStanding("after smuggling attempts");
}

// haproxy logs every request it answered or forwarded, the instances only what it forwarded: its
// health checks, every second to each instance, stay out of their access logs.
TEST_F(DeploymentUnderAttack, HaproxyLogsRequestsAndTheInstancesNoHealthChecks) {
  const auto healthLines = [&] {
    return CountLines(deployment_->AccessLog(1) + deployment_->AccessLog(2), std::regex("GET /health "));
  };
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the lines of earlier requests are written
  const int before = healthLines();
  std::this_thread::sleep_for(std::chrono::milliseconds(2500));  // two rounds of checks, and the log's flush
  EXPECT_EQ(healthLines(), before) << deployment_->AccessLog(1) << deployment_->AccessLog(2);

  const std::string request = "GET /health?from=deployment-log-test HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n";
  ASSERT_NE(ExchangeFrom("127.0.0.4", front, request).find(R"({"status":"ok"})"), std::string::npos);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  const std::string instances = deployment_->AccessLog(1) + deployment_->AccessLog(2);
  EXPECT_EQ(CountLines(instances, std::regex(" 127\\.0\\.0\\.4 GET /health from=deployment-log-test 200 ")), 1)
      << instances;
  const std::string log = deployment_->RunFile("haproxy.log");
  EXPECT_TRUE(std::regex_search(log, std::regex("127\\.0\\.0\\.4:[0-9]+ \\[[^\\]]+\\] game servers/s[12] "
                                                "[-0-9/]+ 200 [0-9]+ - - ---- .* \"GET /health\\?from=deployment-log-test HTTP/1\\.1\"")))
      << log;
}

}  // namespace
}  // namespace zorblast::server::test
