// The paced loop's wait and grid: the wait never runs past the present time, a frame that overran
// presents at once, and the grid keeps its phase unless that would squeeze the next frame.
#include "platform/core/FramePacing.h"

#include <gtest/gtest.h>

#include <random>

namespace {
using engine::FramePacing;
constexpr double kPeriod = 1.0 / 60;
constexpr double kSlack = 0.002;

TEST(FramePacing, TheWaitSleepsWithSlackSpinsTheRestAndNeverPassesTheDeadline) {
  struct Case {
    double now, deadline;
    double sleepUntil, spinUntil;
  } cases[] = {
      {0.000, 0.010, 0.008, 0.010},   // room to sleep: up to the slack
      {0.009, 0.010, 0.009, 0.010},   // inside the slack: spin only
      {0.010, 0.010, 0.010, 0.010},   // due now
      {0.015, 0.010, 0.015, 0.015},   // overdue: present at once, no wait
  };
  for (const auto& c : cases) {
    const auto w = FramePacing::Plan(c.now, c.deadline, kSlack);
    EXPECT_DOUBLE_EQ(w.sleepUntil, c.sleepUntil) << c.now << " -> " << c.deadline;
    EXPECT_DOUBLE_EQ(w.spinUntil, c.spinUntil) << c.now << " -> " << c.deadline;
  }
  std::mt19937 rng(3);
  std::uniform_real_distribution<double> t(0, 0.05), slack(0, 0.02);
  for (int i = 0; i < 10000; ++i) {
    const double now = t(rng), deadline = t(rng);
    const auto w = FramePacing::Plan(now, deadline, slack(rng));
    EXPECT_GE(w.sleepUntil, now);
    EXPECT_LE(w.sleepUntil, w.spinUntil);
    EXPECT_LE(w.spinUntil, std::max(now, deadline));  // never past the deadline (or now, when late)
    if (HasFailure()) break;
  }
}

TEST(FramePacing, TheGridKeepsItsPhaseAndMovesOnlyAfterABadOverrun) {
  // On time: one period later.
  EXPECT_DOUBLE_EQ(FramePacing::NextDeadline(1.0, 1.0005, kPeriod), 1.0 + kPeriod);
  // A little late: the next slot still leaves more than half a period, so the phase holds.
  EXPECT_DOUBLE_EQ(FramePacing::NextDeadline(1.0, 1.004, kPeriod), 1.0 + kPeriod);
  // Late by most of a period: the next frame gets a whole period from the late present.
  EXPECT_DOUBLE_EQ(FramePacing::NextDeadline(1.0, 1.012, kPeriod), 1.012 + kPeriod);
  // Several periods late: no burst, one period from now.
  EXPECT_DOUBLE_EQ(FramePacing::NextDeadline(1.0, 1.1, kPeriod), 1.1 + kPeriod);

  EXPECT_FALSE(FramePacing::Late(1.0, 1.0, kPeriod));
  EXPECT_FALSE(FramePacing::Late(1.0, 1.003, kPeriod));
  EXPECT_TRUE(FramePacing::Late(1.0, 1.005, kPeriod));
}

}  // namespace

namespace {
// The sleep's slack learns how late sleeps wake: a late wake widens it past that lateness at once (the
// next wait then spins through a wake as late), quiet frames narrow it back to the floor over about a
// second, and it stays within its floor and ceiling.
TEST(FramePacing, TheSleepSlackFollowsHowLateSleepsWake) {
  using Slack = FramePacing::Slack;
  Slack slack;
  EXPECT_DOUBLE_EQ(slack.value(), Slack::kFloor) << "before any sleep";
  slack.Observe(1.0, 1.0002);  // on time, as on a quiet machine
  EXPECT_DOUBLE_EQ(slack.value(), Slack::kFloor);
  slack.Observe(2.0, 2.0045);  // a scheduler tick late
  EXPECT_GE(slack.value(), 0.0045 + Slack::kMargin - 1e-12);
  const double widened = slack.value();
  for (int frame = 0; frame < 30; ++frame) slack.Observe(3.0 + frame, 3.0 + frame);
  EXPECT_LT(slack.value(), widened) << "quiet frames narrow it";
  EXPECT_GT(slack.value(), Slack::kFloor) << "but not at once: the next tick-late wake is likely soon";
  for (int frame = 0; frame < 600; ++frame) slack.Observe(100.0 + frame, 100.0 + frame);
  EXPECT_DOUBLE_EQ(slack.value(), Slack::kFloor) << "ten quiet seconds later";
  slack.Observe(1000.0, 1000.05);  // a stall, not a tick: spinning that long would waste the processor
  EXPECT_DOUBLE_EQ(slack.value(), Slack::kCeiling);
}
}  // namespace
