// One data folder played headless over simulated days, a launch per start with its server time: the
// calendar pays days 1, 2, 3 and starts over after a gap, a clock that went back pays nothing, the
// missions complete and are replaced the next day, and an upgrade bought on the home screen speeds up
// the strikes of the next run.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/RunBinary.h"
#include "support/ScopedEnv.h"

namespace {
using testsupport::ReadTrace;
using testsupport::RunBinary;
using testsupport::Slurp;
using testsupport::TempDir;

// 2024-05-01 00:00:00 UTC; the launches run in UTC.
constexpr long long kMay1 = 1714521600;
constexpr long long kHour = 3600;
constexpr long long kDay = 24 * kHour;

struct Launch {
  std::vector<nlohmann::json> trace;
  nlohmann::json dump;
  std::vector<nlohmann::json> Events(const std::string& name) const {
    std::vector<nlohmann::json> out;
    for (const auto& e : trace)
      if (e["event"] == name) out.push_back(e);
    return out;
  }
};

class SimulatedDays : public ::testing::Test {
 protected:
  Launch Play(long long serverTime, int runs, const std::string& script = "") {
    const auto trace = dir.path() / "trace.jsonl";
    const auto dump = dir.path() / "dump.json";
    // No advertisement fills: a start interstitial over the home screen would take the script's presses.
    std::string args = "--headless --server none --ads-fill 0 --seed 3 --autoplay --seconds 2000 --bot-skill 0.9 --runs " +
                       std::to_string(runs) + " --server-time " + std::to_string(serverTime) + " --data-dir " +
                       (dir.path() / "data").string() + " --trace " + trace.string() + " --dump-state " + dump.string();
    if (!script.empty()) {
      const auto file = dir.path() / "script.txt";
      std::ofstream(file) << script;
      args += " --script " + file.string();
    }
    const auto r = RunBinary("zorblast-game", args);
    EXPECT_EQ(r.code, 0) << r.output;
    return {ReadTrace(trace), nlohmann::json::parse(Slurp(dump))};
  }
  static std::vector<int> Days(const Launch& l) {
    std::vector<int> out;
    for (const auto& e : l.Events("attendance")) out.push_back(e["day"]);
    return out;
  }

  TempDir dir{"simulated-days"};
  testsupport::ScopedEnv utc{{{"TZ", "UTC"}}};
};

TEST_F(SimulatedDays, TheCalendarMissionsAndUpgradesFollowTheServerDays) {
  // Day 1: day 1 is paid; three runs complete the first game mission (three games).
  const Launch day1 = Play(kMay1 + 10 * kHour, 3);
  EXPECT_EQ(Days(day1), std::vector<int>{1});
  EXPECT_EQ(day1.Events("attendance")[0]["reward"], 10);
  EXPECT_TRUE(day1.dump["missions"]["game"]["paid"].get<bool>());
  EXPECT_EQ(day1.dump["attendance"]["attendance_days"], 1);

  // Later that day: no day is due; the completed mission stays completed and gets nothing.
  const Launch evening = Play(kMay1 + 20 * kHour, 1);
  EXPECT_TRUE(Days(evening).empty());
  for (const auto& m : evening.Events("mission")) EXPECT_NE(m["category"], "game") << m.dump();
  EXPECT_TRUE(evening.dump["missions"]["game"]["paid"].get<bool>());

  // Day 2: day 2; the paid game mission is replaced (count 0) before the run counts 1.
  const Launch day2 = Play(kMay1 + kDay + 9 * kHour, 1);
  EXPECT_EQ(Days(day2), std::vector<int>{2});
  const auto missions = day2.Events("mission");
  ASSERT_GE(missions.size(), 2u);
  EXPECT_EQ(missions[0]["category"], "game");
  EXPECT_EQ(missions[0]["count"], 0);
  EXPECT_FALSE(missions[0]["paid"].get<bool>());
  EXPECT_FALSE(day2.dump["missions"]["game"]["paid"].get<bool>());
  EXPECT_EQ(day2.dump["missions"]["game"]["count"], 1);

  // Day 3, a minute after midnight: day 3. The player buys an attack speed level on the home screen
  // first; the next run's strikes play faster.
  const Launch day3 = Play(kMay1 + 2 * kDay + 60, 1,
                           "0.5 wait StartButton\n0.6 button UpgradeButton\n0.7 wait UpgradePanel\n"
                           "0.8 button AttackSpeedBuyButton\n0.9 button UpgradePanelCloseButton\n");
  EXPECT_EQ(Days(day3), std::vector<int>{3});
  const auto bought = day3.Events("upgrade");
  ASSERT_EQ(bought.size(), 1u);
  EXPECT_EQ(bought[0]["track"], "attackspeed");
  EXPECT_EQ(bought[0]["level"], 1);
  const auto effects = day3.Events("upgrade_effect");
  ASSERT_FALSE(effects.empty());
  EXPECT_FLOAT_EQ(effects.back()["attackSpeed"].get<float>(), 1.08f);
  EXPECT_FLOAT_EQ(day1.Events("upgrade_effect").at(0)["attackSpeed"].get<float>(), 1.0f);

  // Day 5: day 4 was missed, the calendar starts over.
  const Launch day5 = Play(kMay1 + 4 * kDay + 12 * kHour, 1);
  EXPECT_EQ(Days(day5), std::vector<int>{1});
  EXPECT_EQ(day5.dump["attendance"]["attendance_start_timestamp"].get<double>(),
            static_cast<double>(kMay1 + 4 * kDay + 12 * kHour));
  EXPECT_EQ(day5.dump["attendance"]["max_attendance_days"], 3);

  // A server clock back on day 4: nothing is paid, nothing restarts, the missions keep their day.
  const Launch back = Play(kMay1 + 3 * kDay + 12 * kHour, 1);
  EXPECT_TRUE(Days(back).empty());
  EXPECT_EQ(back.dump["attendance"], day5.dump["attendance"].patch({{{"op", "replace"}, {"path", "/currentUTCTimeStamp"},
                                                                     {"value", kMay1 + 3 * kDay + 12 * kHour}}}));
  for (const auto& m : back.Events("mission")) EXPECT_NE(m["count"], 0) << "no mission replaced: " << m.dump();
  EXPECT_EQ(back.dump["missions"]["mission_start_timestamp"], day5.dump["missions"]["mission_start_timestamp"]);
}

TEST_F(SimulatedDays, TheServerTimeOptionTakesUnixSecondsOnly) {
  for (const char* bad : {"0", "-5", "soon", "2147483648", "1.5"}) {
    const auto r = RunBinary("zorblast-game", std::string("--headless --frames 1 --server-time ") + bad);
    EXPECT_EQ(r.code, 2) << bad << ": " << r.output;
    EXPECT_NE(r.output.find("--server-time"), std::string::npos) << r.output;
  }
}

}  // namespace
