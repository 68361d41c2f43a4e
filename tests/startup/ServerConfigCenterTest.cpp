// The configuration: the strict JSON kinds, the key table with its stopping rules, the stored copy and
// the advertising switch that follows it at the next start, and a server that fails, stalls or is gone.
#include "startup/ServerConfigCenter.h"

#include <algorithm>
#include <atomic>
#include <future>
#include <optional>
#include <string>
#include <vector>

#include "ConfigFixture.h"
#include "battle/GameController.h"
#include "data/GameProperty.h"
#include "game/RuntimeGameobject.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/store/PlayerPrefs.h"
#include "scenes/GameScenes.h"
#include "startup/GameConfig.h"
#include "startup/StrictJson.h"

namespace zorblast_test {
namespace {
using Kelvaran::GameCenter;
using Kelvaran::GameConfig;
using Kelvaran::GameProperty;
using Kelvaran::InterstitialPeriods;
using Kelvaran::ServerClock;
using Kelvaran::ServerConfigCenter;
using Kelvaran::StrictJson;
using nlohmann::json;

// The profile check compares against this text parsed and dumped again, so the spacing here does
// not matter, only the values.
constexpr const char* kPattern = R"([[[{"count": 2, "id": 1, "term": 0.5}]]])";
// The keys a document must have, in table order. Each value differs from what ResetTunables leaves
// (40 against 15, 0.3 against 0.2, a longest interstitial delay of 2.5 against 1.0), so an applied
// key can be told from one that was passed over.
constexpr const char* kRequired =
    R"("rubi_drop_ratio": 40, "emit_delays": [0.5, 0.6, 0.7], "wave_delay_weight": 0.3,
       "interstitial_period": [2, 4], "interstitial_delay": [1.5, 2.5])";

// Joins two runs of members into one object. An empty side is left out together with its comma,
// because a stray comma would make the text invalid JSON and the case would fail before it reached
// the table. Doc("") is therefore the required keys alone.
std::string Doc(const std::string& head, const std::string& tail = kRequired) {
  if (head.empty()) return "{" + tail + "}";
  if (tail.empty()) return "{" + head + "}";
  return "{" + head + ", " + tail + "}";
}

TEST(StrictJsonTest, NumbersKeepTheKindOfTheirTextAndDepthIsLimited) {
  struct Case {
    const char* text;
    bool int32, real;
  };
  // The kind comes from how the number is written, not from its value: 1e3 is whole but counts as
  // real. -2147483648 is the lowest 32-bit integer and passes, while 2147483648 is one past the
  // highest and is neither kind. The 23-digit number does not fit 64 bits either; a plain nlohmann
  // parse would turn it into a double, yet it must not pass for a real.
  for (const Case& c : {Case{"1", true, false}, Case{"-2147483648", true, false}, Case{"2147483648", false, false},
                        Case{"1.0", false, true}, Case{"1e3", false, true}, Case{"1E-2", false, true},
                        Case{"99999999999999999999999", false, false}, Case{"\"1\"", false, false}}) {
    SCOPED_TRACE(c.text);
    const auto doc = StrictJson::ParseObject(std::string("{\"v\": ") + c.text + "}");
    ASSERT_TRUE(doc.has_value());
    EXPECT_EQ(StrictJson::IsInt32((*doc)["v"]), c.int32);
    EXPECT_EQ(StrictJson::IsReal((*doc)["v"]), c.real);
  }
  // The object counts as the first level, so both loops start at 1 and add depth - 1 arrays:
  // nested(3) is {"a":[[0]]}.
  auto nested = [](int depth) {
    std::string s = "{\"a\":";
    for (int i = 1; i < depth; ++i) s += "[";
    s += "0";
    for (int i = 1; i < depth; ++i) s += "]";
    return s + "}";
  };
  // 64 levels is the deepest text accepted; one more array is refused.
  EXPECT_TRUE(StrictJson::ParseObject(nested(64)).has_value());
  EXPECT_FALSE(StrictJson::ParseObject(nested(65)).has_value());
  for (const char* bad : {"[1]", "3", "", "{\"a\": 1", "{\"a\": 1} x", "{'a': 1}"})
    EXPECT_FALSE(StrictJson::ParseObject(bad).has_value()) << bad;
}

// The test of this suite hands its documents straight to ApplyConfig, so no server or request
// takes part.
class ConfigTable : public ConfigFixture {};

TEST_F(ConfigTable, KeysApplyInTableOrderUntilAMissingOrWrongOne) {
  // applied lists the keys in the order they must take effect, and stoppedAt names the key that
  // ended the walk early, if one did.
  struct Case {
    std::string name;
    std::string doc;
    std::vector<std::string> applied;
    std::string stoppedAt;
  };
  const std::vector<std::string> required = {"rubi_drop_ratio", "emit_delays", "wave_delay_weight",
                                             "interstitial_period", "interstitial_delay"};
  // Takes head by value and appends to that copy, so required stays intact and can stand on either
  // side: optional keys of the table come before the required ones, except the reward gap, which
  // comes after.
  auto with = [](std::vector<std::string> head, const std::vector<std::string>& tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
  };
  const std::string pattern = std::string("\"wave_pattern\": ") + kPattern;
  // Three outcomes are told apart. A missing optional key is passed over, but a missing required
  // key or a value of the wrong kind stops the walk, and the keys before it stay applied. A value
  // of the right kind but out of range, such as timestamp 1000 or reward gap -30, is skipped and
  // the walk goes on. A wave_pattern makes wave_version required. 4294967296 is 2^32, which would
  // become 0 if it were cut to 32 bits, so it has to be refused.
  const std::vector<Case> cases = {
      {"everything", Doc(pattern + R"(, "wave_version": 7, "timestamp": 1700000000, "disableAllAds": true)"),
       with({"wave_pattern", "wave_version", "timestamp"}, required), ""},
      {"optional keys missing", Doc(""), required, ""},
      {"pattern without version", Doc(pattern), {"wave_pattern"}, "wave_version"},
      {"real version", Doc(pattern + R"(, "wave_version": 7.0)"), {"wave_pattern"}, "wave_version"},
      {"pattern the emitter cannot walk", Doc(R"("wave_pattern": [[[]]], "wave_version": 8)"), {}, "wave_pattern"},
      {"integer emit delays", Doc("", R"("rubi_drop_ratio": 40, "emit_delays": [1, 1, 1], "wave_delay_weight": 0.3)"),
       {"rubi_drop_ratio"}, "emit_delays"},
      {"real emit delays", Doc("", R"("rubi_drop_ratio": 40, "emit_delays": [1.0, 1e0, 1.0], "wave_delay_weight": 0.3)"),
       {"rubi_drop_ratio", "emit_delays", "wave_delay_weight"}, "interstitial_period"},
      {"two emit delays", Doc("", R"("rubi_drop_ratio": 40, "emit_delays": [1.0, 1.0])"), {"rubi_drop_ratio"}, "emit_delays"},
      {"real drop ratio", Doc("", R"("rubi_drop_ratio": 40.0)"), {}, "rubi_drop_ratio"},
      {"drop ratio beyond 32 bits", Doc("", R"("rubi_drop_ratio": 4294967296)"), {}, "rubi_drop_ratio"},
      {"missing drop ratio", Doc(R"("timestamp": 1700000000)", R"("emit_delays": [0.5, 0.6, 0.7])"), {"timestamp"},
       "rubi_drop_ratio"},
      {"integer delay weight", Doc("", R"("rubi_drop_ratio": 40, "emit_delays": [0.5, 0.6, 0.7], "wave_delay_weight": 1)"),
       {"rubi_drop_ratio", "emit_delays"}, "wave_delay_weight"},
      {"text period", Doc("", R"("rubi_drop_ratio": 40, "emit_delays": [0.5, 0.6, 0.7], "wave_delay_weight": 0.3,
                                  "interstitial_period": ["3"])"),
       {"rubi_drop_ratio", "emit_delays", "wave_delay_weight"}, "interstitial_period"},
      {"no interstitial periods", Doc("", R"("rubi_drop_ratio": 40, "emit_delays": [0.5, 0.6, 0.7], "wave_delay_weight": 0.3,
                                            "interstitial_period": [], "interstitial_delay": [1.5, 2.5])"),
       required, ""},
      {"one interstitial delay", Doc("", R"("rubi_drop_ratio": 40, "emit_delays": [0.5, 0.6, 0.7], "wave_delay_weight": 0.3,
                                            "interstitial_period": [2], "interstitial_delay": [1.0])"),
       {"rubi_drop_ratio", "emit_delays", "wave_delay_weight", "interstitial_period"}, "interstitial_delay"},
      {"text timestamp", Doc(R"("timestamp": "1700000000")"), {}, "timestamp"},
      {"implausible timestamp", Doc(R"("timestamp": 1000)"), required, ""},
      {"reward gap", Doc(R"("interstitial_reward_gap": 30)"), with(required, {"interstitial_reward_gap"}), ""},
      {"real reward gap", Doc(R"("interstitial_reward_gap": 30.0)"), required, "interstitial_reward_gap"},
      {"negative reward gap", Doc(R"("interstitial_reward_gap": -30)"), required, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The settings live in singletons and in the stored preferences, which outlast a case. Without
    // both resets, version 7 from the first case would still be there when a later one expects 0.
    ResetTunables();
    engine::PlayerPrefs::DeleteAll();
    const auto doc = StrictJson::ParseObject(c.doc);
    ASSERT_TRUE(doc.has_value()) << c.doc;
    const ServerConfigCenter::Outcome out = ServerConfigCenter::ApplyConfig(*doc);
    // Compares whole lists, so a key applied out of order fails as surely as one too many.
    EXPECT_EQ(out.applied, c.applied);
    EXPECT_EQ(out.stoppedAt, c.stoppedAt);

    // The values follow the applied keys, and nothing after the stop changed.
    auto applied = [&](const char* key) { return std::find(c.applied.begin(), c.applied.end(), key) != c.applied.end(); };
    GameCenter& center = GameCenter::Instance();
    GameProperty& profile = GameProperty::Instance();
    EXPECT_EQ(center.wavePattern == json::parse(kPattern), applied("wave_pattern"));
    // The profile holds the pattern as compact text, [[[{"count":2,"id":1,"term":0.5}]]], hence
    // the dump rather than kPattern itself.
    EXPECT_EQ(profile.GetWavePattern() == json::parse(kPattern).dump(), applied("wave_pattern"));
    EXPECT_EQ(profile.GetWaveVersion(), applied("wave_version") ? 7 : 0);
    EXPECT_EQ(ServerClock::Instance().currentUTCTimeStamp, applied("timestamp") ? 1700000000 : 0);
    EXPECT_EQ(center.rubiDropProbability, applied("rubi_drop_ratio") ? 40 : 15);
    // Only a move away from the default is checked, because the applied cases carry different
    // bomber delays: 0.7 in kRequired and 1.0 in the real emit delays case.
    EXPECT_EQ(center.delayBomber != 0.1f, applied("emit_delays"));
    EXPECT_FLOAT_EQ(center.waveDelayWeight, applied("wave_delay_weight") ? 0.3f : 0.2f);
    const auto& ads = InterstitialPeriods::Instance();
    // The expected list is read from the case's own document, since the applied cases differ: [2,
    // 4], [2] and an empty list, which must replace the default {3} too.
    EXPECT_EQ(ads.interstitialADPeriods, applied("interstitial_period")
                                             ? (*doc)["interstitial_period"].get<std::vector<int>>()
                                             : std::vector<int>{3});
    // The second element of interstitial_delay is the maximum, so [1.5, 2.5] gives 2.5.
    EXPECT_DOUBLE_EQ(ads.maxInterstitialDelay, applied("interstitial_delay") ? 2.5 : 1.0);
    EXPECT_EQ(ads.interstitialRewardGap, applied("interstitial_reward_gap") ? 30 : InterstitialPeriods::DEFAULT_REWARD_GAP);
  }
}

// The clock is a singleton, so the test zeroes it before and after; a time left behind would reach
// later tests. 1600000000 is plausible by itself and is refused only because 1700000000 is already
// held.
TEST(ServerClockTest, TakesOnlyPlausibleTimesAndNeverGoesBack) {
  ServerClock& clock = ServerClock::Instance();
  clock.currentUTCTimeStamp = 0;
  EXPECT_FALSE(clock.Receive(1499999999));
  EXPECT_EQ(clock.currentUTCTimeStamp, 0);
  EXPECT_TRUE(clock.Receive(1700000000));
  EXPECT_FALSE(clock.Receive(1600000000));
  EXPECT_EQ(clock.currentUTCTimeStamp, 1700000000);
  EXPECT_TRUE(clock.Receive(1700000050));
  // At least, not equal: real time may pass between receiving the stamp and asking for it.
  EXPECT_GE(clock.Now(), 1700000050);
  clock.currentUTCTimeStamp = 0;
}

class ConfigRequest : public ConfigFixture {
 protected:
  // Serves body (with status) at /config and records what the game asked.
  void Serve(std::string body, int status = 200) {
    // The handler runs after Serve has returned, so body and status are captured by value. It
    // answers on a server thread while the test steps frames.
    loop.server().Get("/config", [this, body, status](const httplib::Request& q, httplib::Response& r) {
      ++hits;
      agent = q.get_header_value("User-Agent");
      waveVer = q.get_param_value("wave_ver");
      r.status = status;
      r.set_content(body, "application/json");
    });
    loop.Start();
    engine::Settings::Override("server.baseUrl", loop.base());
  }
  // Creates the client in the active scene. The server address must be set before this call, and
  // Finish may only follow it, as center is null until then.
  ServerConfigCenter& StartClient() {
    center = &engine::Scene::Active().Create("ServerConfigCenter").AddComponent<ServerConfigCenter>();
    return *center;
  }
  // Steps frames until the client reports that it is done, whether the request succeeded, failed
  // or was never sent; false means that it did not finish.
  bool Finish() {
    return FramesUntil([this] { return center->configFinished; });
  }

  // Atomic because the server thread counts while the test thread reads. The two strings below are
  // read only after Finish.
  std::atomic<int> hits = 0;
  std::string agent, waveVer;
  ServerConfigCenter* center = nullptr;
};

TEST_F(ConfigRequest, TheAnswerIsStoredAsReceivedAndItsSwitchActsFromTheNextStart) {
  GameProperty& profile = GameProperty::Instance();
  // Stored before the client starts, because the request reports the version held at that moment:
  // wave_ver must be 5 although the answer then brings 6.
  profile.SetWaveVersion(5);
  profile.SaveJsonGameConfig(R"({"disableAllAds": true})");  // stored by the previous start
  GameConfig::Instance().disableAllAds = false;
  GameConfig::Instance().RefreshConfigData(true);  // this start's first use
  ASSERT_TRUE(GameConfig::Instance().disableAllAds);

  // The uneven spacing and the final newline would be lost if the answer were parsed and written
  // out again, so the comparison with the stored copy proves that the received text itself is
  // kept.
  const std::string body = Doc(std::string("\"wave_pattern\": ") + kPattern + R"(,"wave_version":6, "disableAllAds":false)") + "\n";
  Serve(body);
  StartClient();
  ASSERT_TRUE(Finish());
  EXPECT_EQ(hits.load(), 1);
  EXPECT_EQ(agent, "gxjnxnp_7");
  EXPECT_EQ(waveVer, "5");
  EXPECT_EQ(profile.GetJsonGameConfig(), body);
  EXPECT_EQ(profile.GetWaveVersion(), 6);
  EXPECT_EQ(GameCenter::Instance().rubiDropProbability, 40);
  EXPECT_TRUE(GameConfig::Instance().disableAllAds) << "the live answer must not switch this run's ads";
  EXPECT_EQ(center->gameObject().scene().name(), "DontDestroyOnLoad") << "the client survives scene loads";

  const auto events = Events("config");
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0]["result"], "applied");
  EXPECT_EQ(events[0]["stopped_at"], nullptr);
  EXPECT_EQ(events[0]["wave_version"], 6);
  // wave_pattern, wave_version and the five required keys make seven; disableAllAds is not counted
  // among the applied keys.
  EXPECT_EQ(events[0]["applied"].size(), 7u);

  // The next start reads the copy this one stored.
  GameConfig::Instance().RefreshConfigData(true);
  EXPECT_FALSE(GameConfig::Instance().disableAllAds);
}

// A malformed answer (not an object, cut off, or nested too deep) neither applies nor replaces the
// last good stored copy; an HTTP error changes nothing either.
TEST_F(ConfigRequest, ABrokenAnswerLeavesTheLastGoodCopy) {
  // The object and 100 arrays make 101 levels, beyond the 64 that ParseObject accepts.
  std::string deep = "{\"a\":";
  for (int i = 0; i < 100; ++i) deep += "[";
  struct Case {
    const char* name;
    std::string body;
    int status;
    const char* result;
  };
  // The first 30 characters end inside the name emit_delays, after a complete rubi_drop_ratio of
  // 40, so the check for 15 shows that no part of a broken answer is used. The server error
  // carries a good document, which leaves the status as the only ground for refusing it.
  const std::vector<Case> cases = {{"cut off", Doc("").substr(0, 30), 200, "malformed"},
                                   {"array", "[" + Doc("") + "]", 200, "malformed"},
                                   {"too deep", deep, 200, "malformed"},
                                   {"server error", Doc(""), 500, "failed"}};
  int served = 0;
  // served picks the case to answer with. It moves on only once the client has finished, so a
  // request gets the answer of the case that sent it.
  loop.server().Get("/config", [&](const httplib::Request&, httplib::Response& r) {
    r.status = cases[served].status;
    r.set_content(cases[served].body, "application/json");
  });
  loop.Start();
  engine::Settings::Override("server.baseUrl", loop.base());
  // The ratio 3 is neither the default 15 nor the 40 of the answers, so the check below also shows
  // that the stored copy is not applied in place of a failed answer.
  const std::string good = R"({"disableAllAds": true, "rubi_drop_ratio": 3})";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameProperty::Instance().SaveJsonGameConfig(good);
    // Events are counted per case, so those of the previous client have to go first.
    ConfigTrace().clear();
    auto& client = engine::Scene::Active().Create("ServerConfigCenter").AddComponent<ServerConfigCenter>();
    ASSERT_TRUE(FramesUntil([&client] { return client.configFinished; }));
    EXPECT_EQ(GameProperty::Instance().GetJsonGameConfig(), good);
    EXPECT_EQ(GameCenter::Instance().rubiDropProbability, 15);
    const auto events = Events("config");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["result"], c.result);
    engine::Destroy(&client.gameObject());
    ++served;
  }
}

TEST_F(ConfigRequest, ASlowOrDeadServerChangesNothingAndTheGameGoesOn) {
  // Far shorter than the ten seconds the handler may wait, so the client gives up while the server
  // is still silent.
  engine::Settings::Override("server.timeoutSeconds", 0.2);
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  loop.server().Get("/config", [released](const httplib::Request&, httplib::Response& r) {
    released.wait_for(std::chrono::seconds(10));
    r.set_content(Doc(""), "application/json");
  });
  loop.Start();
  // The first address accepts the request and stalls; the second is the dead one. Both must end in
  // the same way.
  for (const std::string& base : {loop.base(), testsupport::DeadBase()}) {
    SCOPED_TRACE(base);
    engine::Settings::Override("server.baseUrl", base);
    auto& client = engine::Scene::Active().Create("ServerConfigCenter").AddComponent<ServerConfigCenter>();
    // Steps five frames straight after the client is created, while its request may still be open,
    // to show that the game's frames go on.
    const int64_t before = engine::Time::frameCount();
    for (int i = 0; i < 5; ++i) engine::Engine::Tick(1.0 / 60);
    EXPECT_EQ(engine::Time::frameCount(), before + 5);
    ASSERT_TRUE(FramesUntil([&client] { return client.configFinished; }));
    EXPECT_EQ(GameCenter::Instance().rubiDropProbability, 15);
    EXPECT_EQ(GameProperty::Instance().GetJsonGameConfig(), "");
    engine::Destroy(&client.gameObject());
  }
  // Lets the stalled handler return now instead of sitting out its ten seconds while the server is
  // being shut down.
  release.set_value();
  ASSERT_EQ(Events("config").size(), 2u);
  EXPECT_EQ(Events("config")[0]["result"], "failed");
}

// The answer may come once the main screen is up; its server time then pays the day the main scene's
// check had to leave for lack of a time.
TEST_F(ConfigRequest, AnAnswerAfterTheMainScreenStartedStillPaysTheDay) {
  scenes::RegisterGameScenes();
  engine::SceneManager::LoadSceneNow(1);
  Frames(2);
  // Confirms the starting point: the main screen is up and no day has been paid, so the payment
  // seen later can only come from the answer.
  const auto* game = Kelvaran::RuntimeGameobject::Instance().gameController.get();
  ASSERT_TRUE(game && game->status == Kelvaran::GameController::MAIN);
  ASSERT_TRUE(Events("attendance").empty());
  const int before = GameProperty::Instance().GetRubi();

  Serve(Doc(R"("timestamp": 1700000000)"));
  StartClient();
  ASSERT_TRUE(Finish());
  const auto paid = Events("attendance");
  ASSERT_EQ(paid.size(), 1u);
  EXPECT_EQ(paid[0]["day"], 1);
  EXPECT_EQ(GameProperty::Instance().GetAttendanceDays(), 1);
  // The balance must grow by exactly the traced reward, which shows that the day is paid once and
  // not merely reported.
  EXPECT_EQ(GameProperty::Instance().GetRubi() - before, paid[0]["reward"].get<int>());
  EXPECT_DOUBLE_EQ(GameProperty::Instance().GetAttendanceStartTimestamp(), 1700000000.0);
}

// Serve points the client at the running server, so the override has to come after it. The server
// keeps listening, and a request sent there would show in hits.
TEST_F(ConfigRequest, OfflineSendsNothing) {
  Serve(Doc(""));
  engine::Settings::Override("server.baseUrl", "");
  StartClient();
  ASSERT_TRUE(Finish());
  EXPECT_EQ(hits.load(), 0);
  EXPECT_EQ(Events("config").at(0)["result"], "offline");
}

}  // namespace
}  // namespace zorblast_test
