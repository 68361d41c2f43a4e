// Whole runs of the real game, headless: the bot goes through the real screens and the trace tells
// what happened.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "support/RunBinary.h"

namespace {
using testsupport::ReadTrace;
using testsupport::RunBinary;
using testsupport::TempDir;

// What one run of the game left behind. The trace, the state and the raw trace text are filled in
// when the exit code is 0 and stay empty otherwise, so tests check the code first.
struct GameRun {
  int code;
  std::string output;
  std::vector<nlohmann::json> trace;
  nlohmann::json state;
  std::string traceText;
};

// Runs the game to its end with a data directory, trace and state dump named after the run. Two
// runs in one test need different names, or the second would find the profile of the first.
GameRun Play(const TempDir& dir, const std::string& name, const std::string& args) {
  const auto trace = dir.path() / (name + ".jsonl");
  const auto dump = dir.path() / (name + ".json");
  const auto r = RunBinary("zorblast-game", "--headless --server none --data-dir " + (dir.path() / name).string() +
                                                " --trace " + trace.string() + " --dump-state " + dump.string() + " " +
                                                args);
  GameRun run{r.code, r.output, {}, {}, {}};
  if (r.code == 0) {
    run.trace = ReadTrace(trace);
    run.state = nlohmann::json::parse(testsupport::Slurp(dump));
    run.traceText = testsupport::Slurp(trace);
  }
  return run;
}

// Tallies the trace by event name. Callers index the result with [], which gives 0 for an event
// that never occurred.
std::map<std::string, int> Count(const std::vector<nlohmann::json>& trace) {
  std::map<std::string, int> c;
  for (const auto& e : trace) ++c[e["event"].get<std::string>()];
  return c;
}

// Five runs mean five game overs but four restarts, as the first run needs none. The seed is
// fixed, so the checks that something happened at least once do not depend on luck.
TEST(BattleScenario, FiveAutoplayRunsEndInGameOversAndShowEveryPartOfTheBattle) {
  TempDir dir("scenario");
  const GameRun run = Play(dir, "five", "--autoplay --runs 5 --seed 1");
  ASSERT_EQ(run.code, 0) << run.output;
  auto c = Count(run.trace);
  EXPECT_EQ(c["game_over"], 5);
  EXPECT_EQ(c["restart"], 4);
  EXPECT_EQ(c["retry_offer"], 5);  // offered once in every run
  EXPECT_EQ(c["bot_done"], 1);
  EXPECT_GT(c["kill"], 0);
  EXPECT_GT(c["drop"], 0);
  EXPECT_GT(c["hero_hit"], 0);
  EXPECT_GT(c["skill_start"], 0);

  std::set<int> kinds;
  std::map<std::string, int> results;
  // The score at the latest kill of the current run, or -1 before the first. It is reset at each
  // game over, so a run without kills is not compared with the score of the run before.
  int lastScore = -1;
  for (const auto& e : run.trace) {
    const std::string ev = e["event"];
    if (ev == "spawn") kinds.insert(e["kind"].get<int>());
    if (ev == "strike") ++results[e["result"].get<std::string>()];
    if (ev == "kill") lastScore = e["score"];
    if (ev == "game_over") {
      EXPECT_GE(e["score"].get<int>(), 0);
      if (lastScore >= 0) {
        EXPECT_EQ(e["score"].get<int>(), lastScore) << "the game over reports the score of its run";
      }
      lastScore = -1;
    }
  }
  EXPECT_EQ(kinds, (std::set<int>{0, 1, 2, 3, 4, 5})) << "every enemy kind appears";
  EXPECT_GT(results["hit"], 0);
  EXPECT_GT(results["miss"], 0);
  // The profile keeps what the runs paid and counted.
  EXPECT_EQ(run.state["battle"]["retryCount"], 1);
}

// Compares the raw trace text, so anything that varies between runs, such as the wall-clock time
// or the run's directory, would break it if traced. The third run, with another seed, shows that
// the trace does depend on the seed.
TEST(BattleScenario, TheSameSeedAndInputGiveTheSameRun) {
  TempDir dir("determinism");
  const GameRun a = Play(dir, "a", "--autoplay --runs 2 --seed 7");
  const GameRun b = Play(dir, "b", "--autoplay --runs 2 --seed 7");
  const GameRun other = Play(dir, "c", "--autoplay --runs 2 --seed 8");
  ASSERT_EQ(a.code, 0) << a.output;
  ASSERT_EQ(b.code, 0) << b.output;
  ASSERT_EQ(other.code, 0) << other.output;
  EXPECT_EQ(a.traceText, b.traceText);
  EXPECT_NE(a.traceText, other.traceText);
}

TEST(BattleScenario, BotSkillChangesHowLongAPlayerLasts) {
  TempDir dir("skill");
  // Returns the kills over three runs, which stand in for how long the player lasted. It uses
  // EXPECT because gtest's ASSERT macros need a function returning void; a failed run has an empty
  // trace and counts 0.
  auto lastedSeconds = [&](const std::string& name, const std::string& skill) {
    const GameRun run = Play(dir, name, "--autoplay --runs 3 --seed 3 --bot-skill " + skill);
    EXPECT_EQ(run.code, 0) << run.output;
    int kills = 0;
    for (const auto& e : run.trace)
      if (e["event"] == "kill") ++kills;
    return kills;
  };
  // Both plays use seed 3 and differ in the bot's skill alone.
  EXPECT_GT(lastedSeconds("strong", "0.95"), lastedSeconds("weak", "0.05"));
}

}  // namespace

namespace {
TEST(BattleScenario, ABotThatWouldPayForTheRetryDeclinesWhenItCannotAffordIt) {
  TempDir dir("retry");
  // The run's own new data directory gives it a fresh profile, which the balance check relies on.
  const GameRun run = Play(dir, "rubies", "--autoplay --runs 2 --seed 2 --retry rubies");
  ASSERT_EQ(run.code, 0) << run.output;
  auto c = Count(run.trace);
  EXPECT_EQ(c["game_over"], 2);  // a fresh profile holds fewer than 50 rubies: both offers end the run
  EXPECT_EQ(c["bot_done"], 1);
}
}  // namespace
