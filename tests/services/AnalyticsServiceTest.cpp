// The local analytics service: the line written per event, and the readiness answer's thread, frame and
// value.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <thread>

#include "ServicesFixture.h"
#include "platform/core/Time.h"
#include "platform/core/Trace.h"
#include "platform/services/Settings.h"

namespace {
using engine::AnalyticsService;
using Status = AnalyticsService::DependencyStatus;
using nlohmann::json;

class AnalyticsServiceTest : public services_test::ServicesFixture {};

// The static list is reached without a capture by the trace listener and the test alike. It
// outlives each test, so it has to be cleared before use.
std::vector<json>& TraceLines() {
  static std::vector<json> lines;
  return lines;
}

TEST_F(AnalyticsServiceTest, EachEventIsOneLineWithTypedParameters) {
  struct Case {
    const char* what;
    std::function<void()> log;
    const char* name;
    json params;
  };
  // The integer case is -(2^53 + 1), which a double cannot hold: a value that passed through one
  // would come back as -9007199254740992. The text case carries quotes, which must be escaped to
  // keep the line valid JSON.
  const Case cases[] = {
      {"no parameter", [] { AnalyticsService::LogEvent("UI_rate_ok"); }, "UI_rate_ok", json::array()},
      {"one integer", [] { AnalyticsService::LogEvent("GAME_gameover", "score", int64_t{-9007199254740993}); },
       "GAME_gameover", json::parse(R"([{"name":"score","kind":"int","value":-9007199254740993}])")},
      {"one text", [] { AnalyticsService::LogEvent("GAME_gameover_detail", "log", std::string("1-2 \"x\"")); },
       "GAME_gameover_detail", json::parse(R"([{"name":"log","kind":"string","value":"1-2 \"x\""}])")},
      {"a list, in order",
       [] {
         AnalyticsService::LogEvent("ADS_new_mission", {AnalyticsService::Parameter::String("session", "3"),
                                                        AnalyticsService::Parameter::Int("num_try", 2)});
       },
       "ADS_new_mission",
       json::parse(R"([{"name":"session","kind":"string","value":"3"},{"name":"num_try","kind":"int","value":2}])")},
  };

  AnalyticsService::Initialize();
  TraceLines().clear();
  engine::Trace::SetListener([](const json& line) { TraceLines().push_back(line); });
  // At half speed the two clocks drift apart, so an event that mixed up "time" and "rt" would be
  // noticed.
  engine::Time::SetTimeScale(0.5f);
  Frames(30);  // game clock 0.25 s, real clock 0.5 s
  // The wall time cannot be known in advance, so it is bracketed by readings before and after the
  // calls; the comparison allows a millisecond for rounding.
  const double before = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
  for (const auto& c : cases) c.log();
  const double after = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
  // The listener is removed before the first ASSERT, since a failed one leaves the test at once
  // and would keep it installed for later tests.
  engine::Trace::SetListener(nullptr);

  const auto events = Events();
  ASSERT_EQ(events.size(), std::size(cases));
  ASSERT_EQ(TraceLines().size(), std::size(cases));
  for (size_t i = 0; i < events.size(); ++i) {
    SCOPED_TRACE(cases[i].what);
    const json& e = events[i];
    // Exactly five fields: name, params, time, rt and wall. Adding a field to the log line means
    // changing this number.
    EXPECT_EQ(e.size(), 5u) << e.dump();
    EXPECT_EQ(e["name"], cases[i].name);
    EXPECT_EQ(e["params"], cases[i].params);
    EXPECT_DOUBLE_EQ(e["time"].get<double>(), 0.25);
    EXPECT_DOUBLE_EQ(e["rt"].get<double>(), 0.5);
    EXPECT_GE(e["wall"].get<double>(), before - 0.001);
    EXPECT_LE(e["wall"].get<double>(), after + 0.001);
    EXPECT_EQ(TraceLines()[i]["event"], "analytics");
    EXPECT_EQ(TraceLines()[i]["name"], cases[i].name);
    EXPECT_EQ(TraceLines()[i]["params"], cases[i].params);
  }
}

TEST_F(AnalyticsServiceTest, ATornLastLineIsCutBackAndSkippedOnRead) {
  AnalyticsService::Initialize();
  {
    // The second line stops in mid-record without a newline, as after a kill during a write. The
    // temporary stream closes at the end of the statement, so the text is on disk before ReadLog
    // runs.
    std::ofstream(AnalyticsService::logPath()) << R"({"name":"whole"})" << '\n' << R"({"name":"torn","par)";
  }
  const auto read = AnalyticsService::ReadLog();
  ASSERT_EQ(read.size(), 1u);
  EXPECT_EQ(read[0]["name"], "whole");

  // If the torn text stayed in place, this event would be joined to it and both would be
  // unreadable.
  AnalyticsService::LogEvent("after_the_kill");
  AnalyticsService::LogEvent("and_on");
  // Events() fails the test on any line that does not parse.
  EXPECT_EQ(EventNames(), (std::vector<std::string>{"whole", "after_the_kill", "and_on"}));
  EXPECT_EQ(AnalyticsService::ReadLog().size(), 3u);
}

TEST_F(AnalyticsServiceTest, AFailedAppendIsReportedOnceUntilAWriteSucceeds) {
  namespace fs = std::filesystem;
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full to stand for a full disk";
  AnalyticsService::Initialize();
  const fs::path log = AnalyticsService::logPath();
  // Runs the calls with stderr captured and counts how often the message occurs; each search
  // starts one past the last hit, so repeats are counted too.
  const auto warnings = [](const std::function<void()>& run) {
    ::testing::internal::CaptureStderr();
    run();
    const std::string text = ::testing::internal::GetCapturedStderr();
    size_t n = 0;
    for (size_t at = text.find("cannot append"); at != std::string::npos; at = text.find("cannot append", at + 1)) ++n;
    return n;
  };
  fs::remove(log);
  fs::create_symlink("/dev/full", log);  // every write fails with "no space left"
  EXPECT_EQ(warnings([] {
              for (int i = 0; i < 5; ++i) AnalyticsService::LogEvent("lost");
            }),
            1u);
  // Removes the link itself, not the device it points to. The next event then goes to a new
  // ordinary file, and this success is what allows a later failure to be reported again.
  fs::remove(log);
  EXPECT_EQ(warnings([] { AnalyticsService::LogEvent("kept"); }), 0u);
  EXPECT_EQ(EventNames(), (std::vector<std::string>{"kept"}));
  fs::remove(log);
  // A directory in place of the log makes opening fail, whereas /dev/full fails on writing. Two
  // lost events give one new warning, because "kept" was written in between.
  fs::create_directory(log);  // cannot even be opened
  EXPECT_EQ(warnings([] {
              AnalyticsService::LogEvent("lost_again");
              AnalyticsService::LogEvent("lost_again");
            }),
            1u);
  fs::remove(log);
}

// Initialize must keep the lines of an earlier run, and events logged before it are not queued for
// later: neither "lost" nor "lost_too" appears once logging works.
TEST_F(AnalyticsServiceTest, EventsBeforeInitializeAreDroppedAndLaterOnesAppended) {
  { std::ofstream(AnalyticsService::logPath()) << R"({"name":"earlier_run"})" << '\n'; }
  AnalyticsService::LogEvent("lost");
  AnalyticsService::LogEvent("lost_too", "n", int64_t{1});
  AnalyticsService::Initialize();
  AnalyticsService::LogEvent("kept");
  EXPECT_EQ(EventNames(), (std::vector<std::string>{"earlier_run", "kept"}));
}

TEST_F(AnalyticsServiceTest, ReadinessAnswerRunsOnTheMainThreadAtItsReservedFrame) {
  const auto mainThread = std::this_thread::get_id();
  // Moves away from the starting frame, so an answer tied to a fixed frame number could not pass
  // as one counted from the request.
  Frames(5);
  const int64_t askedAt = engine::Time::frameCount();
  std::optional<std::thread::id> answeredOn;
  int64_t answeredAt = -1;
  int calls = 0;
  // The callback writes to locals by reference, so it has to run before the test returns; the
  // frames below see to that.
  AnalyticsService::CheckAndFixDependenciesAsync([&](Status status) {
    EXPECT_EQ(status, Status::Available);
    answeredOn = std::this_thread::get_id();
    answeredAt = engine::Time::frameCount();
    ++calls;
  });
  // Stops one frame short of the reserved one, so the single frame after it pins the answer to
  // exactly that frame.
  Frames(AnalyticsService::kReadinessLatencyFrames - 1);
  EXPECT_EQ(calls, 0) << "answered before its frame";
  Frames(1);
  ASSERT_EQ(calls, 1);
  EXPECT_EQ(*answeredOn, mainThread);
  EXPECT_EQ(answeredAt, askedAt + AnalyticsService::kReadinessLatencyFrames);
  Frames(10);
  EXPECT_EQ(calls, 1);
  // The ticket reserved for the answer must be given back once it has been delivered.
  EXPECT_EQ(engine::MainThreadDispatcher::OutstandingTickets(), 0u);
}

TEST_F(AnalyticsServiceTest, ReadinessAnswerFollowsTheDeviceTheSettingAndTheHook) {
  struct Case {
    const char* what;
    std::function<void(const std::string& dataDir)> arrange;
    Status expected;
  };
  const Case cases[] = {
      {"writable data folder", [](const std::string&) {}, Status::Available},
      {"data folder under a plain file",
       [](const std::string& dataDir) {
         // A plain file cannot be a parent folder, so "file/sub" can never be created. Unlike
         // removed permissions, this also holds when the tests run as root.
         std::ofstream(dataDir + "/file") << "x";
         engine::Application::SetPersistentDataPath(dataDir + "/file/sub");
       },
       Status::UnavailablePermission},
      {"switched off by the deployment",
       [](const std::string&) { engine::Settings::Override("analytics.enabled", false); }, Status::UnavailableDisabled},
      {"forced by the test hook",
       [](const std::string&) { AnalyticsService::ForceDependencyStatus(Status::UnavailableOther); },
       Status::UnavailableOther},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.arrange(dataDir_);
    std::optional<Status> answer;
    AnalyticsService::CheckAndFixDependenciesAsync([&](Status s) { answer = s; });
    // The callback refers to this round's own answer variable, so the reply has to arrive before
    // the round ends.
    FramesUntilAnswered();
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(*answer, c.expected) << AnalyticsService::ToString(*answer);
    // All three conditions are undone after each case, because they are global and would otherwise
    // decide the next case's answer.
    engine::Application::SetPersistentDataPath(dataDir_);
    engine::Settings::Override("analytics.enabled", true);
    AnalyticsService::ForceDependencyStatus(std::nullopt);
  }
}

}  // namespace
