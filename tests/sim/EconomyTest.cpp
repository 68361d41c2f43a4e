// The balance report's deaths by level and kind and its economy, from small fixtures of runs and
// careers whose answers are worked by hand, and one real career of the game.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <optional>

#include "app/sim/Career.h"
#include "app/sim/Economy.h"
#include "app/sim/SimReport.h"
#include "support/RunBinary.h"

namespace {
namespace fs = std::filesystem;
using nlohmann::json;

// A finished run ended by the given trace, such as "2,1,0,0,type=1". The survival times are fixed,
// since these tests look only at who killed and at what level.
sim::RunOutcome Died(std::string killer, bool capped = false) {
  sim::RunOutcome r;
  r.ok = true;
  r.survival = 10;
  r.gameSurvival = 13;
  // atoi stops at the first comma, so "2,1,0,0,type=1" gives level 2 and an empty trace gives 0.
  // It must read the string before the next line moves it away.
  r.topLevel = std::atoi(killer.c_str());
  r.killer = std::move(killer);
  r.capped = capped;
  return r;
}

// Each case feeds traces through Summarise and checks the table cell by cell, then its total, then
// the verdict on the kind with the most deaths. In a trace the first number is the level and the
// number after "type=" is the kind.
TEST(SimDeaths, CountsDeathsByTheLevelAndKindOfTheKiller) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, bool>> runs;  // killer trace, stopped at the cap
    // Cells that must hold exactly this count. A zero may be listed too, as {0, 1, 0} is, to show
    // that a kind did not kill at that level.
    std::vector<std::tuple<int, int, int>> cells;     // level, kind id, deaths
    json topKind;
    // Share of all deaths that fall to the top kind: eagle has 2 + 1 of 5 deaths in the second
    // case, so 0.6. The target is met up to and including 0.25. In the first case four kinds tie
    // at one death each and archer, first by name, is reported.
    double topShare;
    bool met;
  };
  const std::vector<Case> cases = {
      {"four kinds a quarter each: at the limit is met",
       {{"0,0,0,1,type=0", false}, {"2,1,0,0,type=1", false}, {"3,0,1,0,type=2", false}, {"4,0,0,0,type=3", false}},
       {{0, 0, 1}, {2, 1, 1}, {3, 2, 1}, {4, 3, 1}, {0, 1, 0}},
       "archer", 0.25, true},
      {"one kind over a quarter, the same kind summed over levels",
       {{"5,0,0,0,type=4", false}, {"6,1,0,3,type=4", false}, {"5,1,1,0,type=4", false}, {"1,0,0,0,type=5", false},
        {"1,0,0,1,type=0", false}},
       {{5, 4, 2}, {6, 4, 1}, {1, 5, 1}, {1, 0, 1}},
       "eagle", 0.6, false},
      {"a run at the cap is no death; a level past the pattern's is left out of the table",
       {{"0,0,0,0,type=0", true}, {"9,0,0,0,type=1", false}, {"2,0,0,0,type=1", false}},
       {{0, 0, 0}, {2, 1, 1}},
       "archer", 1.0, false},
      {"no deaths", {{"", true}}, {}, nullptr, 0.0, true},
  };
  for (const Case& c : cases) {
    sim::Study study;
    // Nine levels are numbered 0 to 8, which is why the trace starting with 9 in the third case
    // falls outside the table.
    study.levels = 9;
    sim::SkillRuns s;
    s.skill = 0.6;
    for (const auto& [killer, capped] : c.runs) s.runs.push_back(Died(killer, capped));
    study.skills.push_back(s);
    const json out = sim::Summarise(study)["skills"][0];
    ASSERT_EQ(out["deathsByLevel"].size(), 9u) << c.what;
    // The sum over the whole table is compared with the sum of the listed cells, so a death booked
    // in a cell that the case does not mention fails the test as well.
    int total = 0;
    for (const json& level : out["deathsByLevel"])
      for (const json& n : level) total += n.get<int>();
    int expected = 0;
    for (const auto& [level, kind, deaths] : c.cells) {
      EXPECT_EQ(out["deathsByLevel"][level][kind], deaths) << c.what << ": level " << level << ", kind " << kind;
      expected += deaths;
    }
    EXPECT_EQ(total, expected) << c.what << ": no death counted elsewhere";
    EXPECT_EQ(out["kindTarget"]["kind"], c.topKind) << c.what;
    EXPECT_DOUBLE_EQ(out["kindTarget"]["share"].get<double>(), c.topShare) << c.what;
    EXPECT_EQ(out["kindTarget"]["met"], c.met) << c.what;
  }
}

// A successful career from its ruby changes and its best scores, each with the minute it happened.
// The minutes matter to the rates, as earnings are divided by them.
sim::CareerOutcome Career(std::vector<sim::RubiChange> rubies, std::vector<std::pair<double, int>> bests = {},
                          double minutes = 30) {
  sim::CareerOutcome c;
  c.ok = true;
  c.minutes = minutes;
  c.rubies = std::move(rubies);
  c.bests = std::move(bests);
  return c;
}

// A purchase needs a ruby balance and a best score, and the answer is the later of the two first
// minutes. With price 11 and score 40, the balance is there at 2.5 and the score at 5.0, so the
// answer is 5.0.
TEST(SimEconomy, FindsTheFirstMinuteAPriceIsWithinReach) {
  // Fields are minute, change, balance after the change, and reason. The balance runs 10, 11, 31,
  // 36, so a price of 12 is first covered at minute 4.0, by the jump to 31.
  const std::vector<sim::RubiChange> climb = {
      {1.0, 10, 10, "attendance"}, {2.5, 1, 11, "drop"}, {4.0, 20, 31, "mission"}, {6.0, 5, 36, "drop"}};
  struct Case {
    const char* what;
    std::vector<sim::RubiChange> rubies;
    std::vector<std::pair<double, int>> bests;
    sim::Purchase purchase;
    std::optional<double> minute;
  };
  const std::vector<Case> cases = {
      {"the balance reaches the price exactly", climb, {}, {"x", 31, 0}, 4.0},
      {"the first balance above it", climb, {}, {"x", 12, 0}, 4.0},
      {"never reached", climb, {}, {"x", 37, 0}, std::nullopt},
      {"free: from the start", climb, {}, {"x", 0, 0}, 0.0},
      {"no rubies at all", {}, {}, {"x", 1, 0}, std::nullopt},
      {"the best score comes after the rubies", climb, {{3.0, 5}, {5.0, 40}}, {"x", 11, 40}, 5.0},
      {"the rubies come after the best score", climb, {{3.0, 50}}, {"x", 36, 40}, 6.0},
      {"the best score is never met", climb, {{3.0, 39}}, {"x", 10, 40}, std::nullopt},
      {"a balance that falls again still crossed first",
       {{1.0, 50, 50, "mission"}, {2.0, -50, 0, "retry"}, {3.0, 10, 10, "drop"}}, {}, {"x", 50, 0}, 1.0},
  };
  for (const Case& c : cases) {
    const auto got = sim::MinutesToAfford(Career(c.rubies, c.bests), c.purchase);
    // Presence is compared on its own first; the values are read only when both exist, because
    // dereferencing an empty optional is undefined.
    EXPECT_EQ(got.has_value(), c.minute.has_value()) << c.what;
    if (got && c.minute) {
      EXPECT_DOUBLE_EQ(*got, *c.minute) << c.what;
    }
  }
}

TEST(SimEconomy, ReportsRubiesPerMinuteBySourceAndTheMinutesToEachPurchase) {
  sim::Study study;
  study.name = "fixture";
  study.levels = 1;
  study.careerMinutes = 10;
  // Name, price in rubies, best score needed. The second price lies far above the highest balance
  // below, 50, to cover a purchase that no career reaches.
  study.purchases = {{"first costume", 30, 0}, {"special costume", 1000, 0}};
  sim::SkillRuns s;
  s.skill = 0.6;
  s.runs.push_back(Died("0,0,0,0,type=0"));
  // Three careers of 10 minutes: 60 rubies from drops, 30 from missions, 30 from attendance in all; a
  // spending is no earning.
  s.careers = {Career({{0.5, 10, 10, "attendance"}, {3.0, 20, 30, "drop"}, {5.0, -10, 20, "retry"},
                       {9.0, 10, 30, "mission"}}, {}, 10),
               Career({{0.5, 10, 10, "attendance"}, {8.0, 20, 30, "mission"}}, {}, 10),
               Career({{0.5, 10, 10, "attendance"}, {2.0, 40, 50, "drop"}}, {}, 10)};
  // A failed career counts among the four careers but adds neither rubies nor minutes: the rate
  // below is 120 rubies over the 30 minutes of the three that finished.
  s.careerFailures = {"career 3: the worker died of signal 9 (Killed)"};
  study.skills.push_back(s);
  const json e = sim::Summarise(study)["skills"][0]["economy"];
  EXPECT_EQ(e["careers"], 4);
  EXPECT_EQ(e["failed"], 1);
  EXPECT_DOUBLE_EQ(e["rubiesPerMinute"].get<double>(), 4.0) << "120 rubies in 30 minutes";
  // Attendance brings 3 x 10 rubies in 30 minutes, so 1.0 a minute and 30 of 120 as its share. The
  // -10 of "retry" gets no entry and lowers no total.
  EXPECT_EQ(e["sources"], json::parse(R"([{"perMinute": 1.0, "share": 0.25, "source": "attendance"},
                                           {"perMinute": 2.0, "share": 0.5, "source": "drop"},
                                           {"perMinute": 1.0, "share": 0.25, "source": "mission"}])"));
  // The costume at 2, 3 and 8 minutes; the special costume never.
  EXPECT_EQ(e["purchases"][0]["median"], 3.0);
  // Percentiles are values of the sample, not interpolated: of 2, 3 and 8 minutes the lowest is
  // p10 and the highest p90.
  EXPECT_EQ(e["purchases"][0]["p10"], 2.0);
  EXPECT_EQ(e["purchases"][0]["p90"], 8.0);
  EXPECT_EQ(e["purchases"][0]["reached"], 1.0);
  // With no career able to pay, the median is null instead of a number, and the Markdown report
  // prints it as "never".
  EXPECT_TRUE(e["purchases"][1]["median"].is_null());
  EXPECT_EQ(e["purchases"][1]["reached"], 0.0);

  const fs::path dir = fs::temp_directory_path() / ("zorblast-simeconomy-" + std::to_string(::getpid()));
  std::string error;
  // The null third argument means there is no second pattern to compare with.
  ASSERT_TRUE(sim::WriteReport(dir.string(), study, nullptr, &error)) << error;
  const std::string md = testsupport::Slurp(dir / "report.md");
  for (const char* line :
       {"| 0.60 | 4 | 1 | 0 | 4.00 | 1.00 | 2.00 | 1.00 |", "| 0.60 | 3.0 [2.0-8.0], 100 % | never [never-never], 0 % |",
        "Target: a typical player (skill 0.60) can open a first costume within the first 10 minutes of play: met "
        "(median 3.0 minutes).",
        "- skill 0.60: career 3: the worker died of signal 9 (Killed)",
        "| 0 | 1 | 0 | 0 | 0 | 0 | 0 |", "Missed: the most deaths come from the soldier (100 %)."})
    EXPECT_NE(md.find(line), std::string::npos) << line << "\n" << md;

  // Dearer, two careers of three never afford the costume.
  study.purchases[0].rubies = 31;
  // The balances peak at 30, 30 and 50, so at 31 only the third career can pay. Careers that never
  // pay rank after those that do, which puts the median of three on "never". This report
  // overwrites the one checked above.
  ASSERT_TRUE(sim::WriteReport(dir.string(), study, nullptr, &error)) << error;
  EXPECT_NE(testsupport::Slurp(dir / "report.md").find("first 10 minutes of play: missed (median never)."),
            std::string::npos);
  fs::remove_all(dir);
}

// A few soldiers and miners at a steady pace: runs end often enough for missions to complete.
const char* kSteady = R"([[[{"count": 4, "id": 0, "term": 1.2}, {"count": 2, "id": 5, "term": 1.0}]]])";

TEST(SimCareer, ARealCareerPlaysRunAfterRunOnOneProfile) {
  sim::RunSetup setup;
  setup.pattern = json::parse(kSteady);
  setup.dataDir = (fs::temp_directory_path() / ("zorblast-simcareer-" + std::to_string(::getpid()))).string();
  const sim::CareerOutcome c = sim::PlayCareer(setup, 0.6, sim::RunSeed(5, 0.6, -2), 4);
  // Removed before the first assertion, since a failing ASSERT leaves the test at once and would
  // leave the folder behind.
  fs::remove_all(setup.dataDir);
  ASSERT_TRUE(c.ok) << c.error;
  EXPECT_DOUBLE_EQ(c.minutes, 4.0);
  EXPECT_GT(c.runs, 2) << "one profile, many runs";
  ASSERT_FALSE(c.rubies.empty());
  // One balance carried from run to run: each change starts where the last one ended.
  int balance = 0;
  std::set<std::string> reasons;
  // The sum starts at 0, so this also checks that a new profile owns no rubies. A run that began
  // with a fresh profile would break the chain at its first change.
  for (const sim::RubiChange& r : c.rubies) {
    EXPECT_EQ(r.balance, balance + r.delta) << r.reason << " at minute " << r.minute;
    EXPECT_LE(r.minute, 4.0);
    balance = r.balance;
    reasons.insert(r.reason);
  }
  EXPECT_TRUE(reasons.count("attendance")) << "the first day's attendance pays";
  EXPECT_TRUE(reasons.count("mission")) << "the first games complete the play mission";
  ASSERT_FALSE(c.bests.empty());
  // An entry is added only when the record is beaten, so scores must rise strictly; an equal score
  // is a failure here.
  for (size_t i = 1; i < c.bests.size(); ++i) EXPECT_GT(c.bests[i].second, c.bests[i - 1].second);
  // Reading the JSON back and writing it again must lose nothing of what was written.
  EXPECT_EQ(sim::CareerOutcome::FromJson(c.ToJson()).ToJson(), c.ToJson());
}

}  // namespace
