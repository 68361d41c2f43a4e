// GACenter and GAProxy over the real analytics service and profile store: session start events across
// launches, silence before and without readiness, and event names.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "ServicesFixture.h"
#include "data/GameProperty.h"
#include "platform/core/Debug.h"
#include "platform/core/Scene.h"
#include "platform/store/PlayerPrefs.h"
#include "services/GACenter.h"
#include "services/GAProxy.h"

namespace {
using engine::AnalyticsService;
using Kelvaran::GACenter;
using Kelvaran::GameProperty;
using CATEGORY = GACenter::CATEGORY;
using Status = AnalyticsService::DependencyStatus;
using nlohmann::json;

// Simulates several process starts inside one test and judges them by the analytics log in the
// data folder. Launch resets the engine and the service, reopens the profile store and starts the
// readiness check; running frames then delivers the answer, and the tests re-read the whole log
// through Events or EventNames. The folder outlives a Launch, so both the log and the profile
// build up across launches. GACenter is a singleton, so its readiness flag carries over unless
// Launch or TearDown clears it.
class GACenterTest : public services_test::ServicesFixture {
 protected:
  // The store is closed before the base class runs, because profile.db lies in the data folder
  // that the base class deletes.
  void TearDown() override {
    GACenter::Instance().passDependency = false;
    engine::PlayerPrefs::Close();
    ServicesFixture::TearDown();
  }

  // One process start on the same data folder: a fresh engine, analytics service and readiness flag,
  // then what the loading scene does first: the readiness check, then the session count + 1.
  // forced: the answer a device without analytics would give.
  void Launch(std::optional<Status> forced = std::nullopt) {
    engine::Engine::Reset();
    engine::PlayerPrefs::Close();
    // Reopening the same file is what carries scores and the session count into the next launch.
    engine::PlayerPrefs::Open(dataDir_ + "/profile.db");
    AnalyticsService::ResetForTests();
    AnalyticsService::ForceDependencyStatus(forced);
    // Must come before the check: once the flag is true, CheckDependency asks for nothing, and
    // this launch would get no answer of its own.
    GACenter::Instance().passDependency = false;
    GACenter::Instance().CheckDependency();
    // Runs while the answer is still pending, so the start event already sees the raised count:
    // the second launch reports session 2, not 1.
    GameProperty::Instance().AddSessionCount();
  }
};

TEST_F(GACenterTest, FirstLaunchReportsFirstStartAndLaterLaunchesStartWithTheProfile) {
  Launch();
  FramesUntilAnswered();
  ASSERT_EQ(EventNames(), std::vector<std::string>{"SESSION_FIRST_START"});
  EXPECT_EQ(Events()[0]["params"], json::array());

  // What the first session's runs left in the profile.
  GameProperty& profile = GameProperty::Instance();
  // Three different values, so a mix-up between the parameters of the later start events would
  // show.
  profile.SetBestScore(120);
  profile.SetRubi(35);
  profile.SetGamePlayCount(4);

  for (int session = 2; session <= 3; ++session) {
    SCOPED_TRACE(session);
    Launch();
    FramesUntilAnswered();
    const auto events = Events();
    // Each launch adds exactly one event to the shared log, so after session 2 there are two lines
    // and after session 3 there are three.
    ASSERT_EQ(events.size(), static_cast<size_t>(session));
    EXPECT_EQ(events.back()["name"], "SESSION_START");
    // The inner lists of name and value pairs become JSON objects and the outer list an array, so
    // the order of the four parameters is compared too.
    const json expected = {{{"name", "session"}, {"kind", "int"}, {"value", session}},
                           {{"name", "highesScore"}, {"kind", "int"}, {"value", 120}},
                           {{"name", "rubi"}, {"kind", "int"}, {"value", 35}},
                           {{"name", "gameCount"}, {"kind", "int"}, {"value", 4}}};
    EXPECT_EQ(events.back()["params"], expected);
  }
  const auto names = EventNames();
  EXPECT_EQ(std::count(names.begin(), names.end(), "SESSION_FIRST_START"), 1);
}

TEST_F(GACenterTest, EventsBeforeTheAnswerAreLostAndTheAnswerIsHandledInItsFrame) {
  GACenter& ga = GACenter::Instance();
  Launch();
  // Each pass logs first and ticks afterwards, so the last pass still logs just before the frame
  // that brings the answer. All three ways of logging are tried in every pass.
  for (int frame = 0; frame < AnalyticsService::kReadinessLatencyFrames; ++frame) {
    ga.LogEvent(CATEGORY::UI, "lost");
    ga.LogEventWithValue(CATEGORY::GAME, "lost", "score", 1);
    ga.LogEventWithParams(CATEGORY::ITEM, "lost", {GACenter::Parameter::Int("code", 1)});
    EXPECT_FALSE(ga.passDependency) << "ready before the answer's frame " << frame;
    Frames(1);
  }
  ASSERT_TRUE(ga.passDependency);

  ga.LogEvent(CATEGORY::ADS, "boost_rubi");
  ga.LogEventWithValue(CATEGORY::GAME, "gameover", "score", 57);
  ga.LogEventWithParams(CATEGORY::GAME, "gameover_detail",
                        {GACenter::Parameter::Int("waveVer", 3), GACenter::Parameter::String("log", "2-1-0")});
  const auto events = Events();
  // The exact list also proves that the early events were dropped and not queued, since no name
  // containing "lost" turns up after readiness. The extra parentheses keep the commas in the
  // braces from splitting the macro's arguments.
  ASSERT_EQ(EventNames(), (std::vector<std::string>{"SESSION_FIRST_START", "ADS_boost_rubi", "GAME_gameover",
                                                    "GAME_gameover_detail"}));
  // The start event was logged by the dispatch step of the answer's frame.
  EXPECT_NEAR(events[0]["rt"].get<double>(), AnalyticsService::kReadinessLatencyFrames / 60.0, 1e-4);
  EXPECT_EQ(events[2]["params"], json::parse(R"([{"name":"score","kind":"int","value":57}])"));
  EXPECT_EQ(events[3]["params"],
            json::parse(R"([{"name":"waveVer","kind":"int","value":3},{"name":"log","kind":"string","value":"2-1-0"}])"));
}

TEST_F(GACenterTest, UnavailableAnswerKeepsEverythingSilentAndNamesTheAnswer) {
  // The test reads the name of the answer from stderr, so logging has to be on before the frames
  // run.
  engine::Debug::SetLogEnabled(true);
  for (const Status status : {Status::UnavailableOther, Status::UnavailableDisabled, Status::UnavailablePermission}) {
    const std::string answer = AnalyticsService::ToString(status);
    SCOPED_TRACE(answer);
    Launch(status);
    ::testing::internal::CaptureStderr();
    // Only these frames are captured, so the error text must come from handling the answer and not
    // from Launch.
    FramesUntilAnswered();
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("error"), std::string::npos) << log;
    EXPECT_NE(log.find(answer), std::string::npos) << log;
    EXPECT_FALSE(GACenter::Instance().passDependency);
    // Even with the service started by someone else, GACenter's gate stays shut.
    AnalyticsService::Initialize();
    GACenter::Instance().LogEvent(CATEGORY::UI, "rate_ok");
    GACenter::Instance().LogEventWithValue(CATEGORY::GAME, "gameover", "score", 1);
    GACenter::Instance().LogEventWithParams(CATEGORY::MISSION, "success_game", {});
    Frames(10);
    // The three passes share one folder, so this also covers the passes before. A log file that
    // was never created reads as empty.
    EXPECT_TRUE(Events().empty());
  }
}

TEST_F(GACenterTest, ReadinessIsGrantedOnceAndNeverLogsTheStartTwice) {
  Launch();
  GACenter::Instance().CheckDependency();  // a second check while the first is pending
  FramesUntilAnswered();
  Frames(1);
  GACenter::Instance().CheckDependency();  // and one after readiness, which asks nothing
  // No outstanding ticket means that the check after readiness reserved no further answer.
  EXPECT_EQ(engine::MainThreadDispatcher::OutstandingTickets(), 0u);
  // Gives an answer that was requested after all the time to arrive before the events are counted.
  FramesUntilAnswered();
  EXPECT_EQ(EventNames(), std::vector<std::string>{"SESSION_FIRST_START"});
  EXPECT_TRUE(GACenter::Instance().passDependency);
}

TEST_F(GACenterTest, EventNamesAreTheCategoryMemberAndTheActionUnchanged) {
  struct Case {
    CATEGORY category;
    int value;
    const char* name;
  };
  // The numbers are written out because they have gaps, such as 2 to 4 and 8 to 12, so a member
  // that shifts to another value is noticed.
  const Case cases[] = {{CATEGORY::UI, 0, "UI"},          {CATEGORY::ADS, 1, "ADS"},
                        {CATEGORY::GAME, 2, "GAME"},      {CATEGORY::ITEM, 4, "ITEM"},
                        {CATEGORY::SESSION, 5, "SESSION"}, {CATEGORY::UPGRADE, 6, "UPGRADE"},
                        {CATEGORY::SYSTEM, 8, "SYSTEM"},  {CATEGORY::ATTENDANCE, 12, "ATTENDANCE"},
                        {CATEGORY::MISSION, 13, "MISSION"}};
  for (const auto& c : cases) {
    EXPECT_EQ(static_cast<int>(c.category), c.value) << c.name;
    // The space and the capitals must survive: UI gives "UI_unlock_50 Mixed_Case".
    EXPECT_EQ(GACenter::EventName(c.category, "unlock_50 Mixed_Case"), std::string(c.name) + "_unlock_50 Mixed_Case");
  }
  // An empty action still keeps the separator.
  EXPECT_EQ(GACenter::EventName(CATEGORY::UI, ""), "UI_");
}

TEST_F(GACenterTest, ProxyReportsUserInterfaceActionsOnceReady) {
  Launch();
  // The proxy is attached to an object of its own, yet it goes through the same readiness gate and
  // its actions come out under the UI category.
  auto& proxy = engine::Scene::Active().Create("RateButton").AddComponent<Kelvaran::GAProxy>();
  proxy.ReportUIAction("rate_ok");  // before readiness: lost
  FramesUntilAnswered();
  proxy.ReportUIAction("rate_cancel");
  proxy.ReportUIAction("main_recommandApps");
  EXPECT_EQ(EventNames(), (std::vector<std::string>{"SESSION_FIRST_START", "UI_rate_cancel", "UI_main_recommandApps"}));
}

}  // namespace
