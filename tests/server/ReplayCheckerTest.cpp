// The replay workers against a replayer that misbehaves in every way a hostile file could make the
// real one misbehave: each case ends within its limits, with a verdict that boards nothing, and
// leaves nothing behind in the scratch folder.
#include <gtest/gtest.h>

#include "ReplayChecker.h"
#include "ServerTestSupport.h"

namespace zorblast::server::test {
namespace {

using Outcome = ReplayVerdict::Outcome;

std::string Replay(int score, int claimed, const std::string& version = "ab12", uint64_t seed = 7) {
  return "score=" + std::to_string(score) + "\nclaimed=" + std::to_string(claimed) + "\nseed=" + std::to_string(seed) +
         "\nframes=3600\ndata_version=" + version + "\n";
}

struct CheckerTest : ::testing::Test {
  TempDir dir;
  ReplayChecker Checker(int wallMs = 5000, int cpuSeconds = 5) const {
    ReplayLimits limits;
    limits.replayer = ReplayerDouble();
    limits.scratch = dir.path.string();
    limits.wallMilliseconds = wallMs;
    limits.cpuSeconds = cpuSeconds;
    return ReplayChecker(limits);
  }
  bool ScratchIsEmpty() const { return std::filesystem::is_empty(dir.path); }
};

TEST_F(CheckerTest, ReadsTheScoreTheReplayReachedAndWhetherItMatches) {
  const ReplayChecker checker = Checker();
  const ReplayVerdict same = checker.Check(Replay(42, 42, "00FF", 18446744073709551615u));
  EXPECT_EQ(same.outcome, Outcome::Match) << same.reason;
  EXPECT_EQ(same.score, 42);
  EXPECT_EQ(same.seed, 18446744073709551615u);
  EXPECT_EQ(same.frames, 3600);
  EXPECT_EQ(same.dataVersion, "00FF");
  const ReplayVerdict edited = checker.Check(Replay(42, 9000));
  EXPECT_EQ(edited.outcome, Outcome::Mismatch) << edited.reason;
  EXPECT_EQ(edited.score, 42);
  EXPECT_EQ(edited.claimed, 9000);
  const ReplayVerdict refused = checker.Check("act=invalid\nfield=frames\n");
  EXPECT_EQ(refused.outcome, Outcome::Invalid);
  EXPECT_EQ(refused.reason, "frames: not a valid value");
  EXPECT_TRUE(ScratchIsEmpty());
}

TEST_F(CheckerTest, AWorkerThatMisbehavesGivesNoVerdictAndIsEnded) {
  struct Case {
    const char* what;
    std::string replay;
    const char* reason;          // part of the operator's reason
    std::string replayer = "";  // another program than the double
  };
  const std::vector<Case> cases = {
      {"hangs", "act=hang\n", "wall deadline"},
      {"burns CPU", "act=spin\n", "signal"},
      {"floods stdout", "act=flood\n", "printing over"},
      // Refused memory at the address-space limit long before the wall deadline.
      {"takes memory without end", "act=memory\n", "out of memory"},
      {"crashes", "act=crash\n", "signal 11"},
      {"prints no JSON", "act=garbage\n", "no valid answer"},
      {"contradicts itself", "act=contradict\n", "contradicts"},
      {"cannot be started", Replay(1, 1), "exit status 127", "/nonexistent/replayer"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ReplayLimits limits = Checker(1500, 1).limits();
    limits.addressSpaceBytes = 256 << 20;
    if (!c.replayer.empty()) limits.replayer = c.replayer;
    const ReplayVerdict verdict = ReplayChecker(limits).Check(c.replay);
    EXPECT_EQ(verdict.outcome, Outcome::Failed);
    EXPECT_NE(verdict.reason.find(c.reason), std::string::npos) << verdict.reason;
  }
  EXPECT_TRUE(ScratchIsEmpty());
}

TEST_F(CheckerTest, SomethingTheWorkerLeftRunningIsNotWaitedFor) {
  // The double answers and exits, leaving a child that holds its output open for ten minutes.
  const ReplayVerdict verdict = Checker(3000).Check("act=linger\n" + Replay(5, 5));
  EXPECT_EQ(verdict.outcome, Outcome::Match) << verdict.reason;
}

}  // namespace
}  // namespace zorblast::server::test
