// The window's frames in whole steps of 1/60 s: a jittery 60 Hz display gives one step a frame, other
// rates and stalls give what their real time rounds to, and the game's time keeps up with the real time.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "app/FrameClock.h"

namespace {
using app::FrameClock;

TEST(FrameClock, StepsFollowTheRealTimeWithinHalfAStep) {
  const struct {
    const char* what;
    std::vector<double> deltas;  // a pattern of frame times, repeated
    int frames;
    int allOneStepUpTo;  // frames from the start that must all be one step; 0: no such claim
  } cases[] = {
      {"60 Hz with a millisecond of jitter", {0.0162, 0.0171, 0.0166, 0.0159, 0.0175}, 600, 600},
      {"exactly 60 Hz", {1.0 / 60}, 3600, 3600},
      {"30 Hz", {1.0 / 30}, 300, 0},
      {"120 Hz", {1.0 / 120}, 300, 0},
      {"59.94 Hz", {1.0 / 59.94}, 3600, 0},
      {"a stall of a second among 60 Hz frames", {1.0 / 60, 1.0 / 60, 1.0, 1.0 / 60}, 400, 0},
  };
  for (const auto& c : cases) {
    FrameClock clock;
    double real = 0, game = 0;
    for (int i = 0; i < c.frames; ++i) {
      const double dt = c.deltas[static_cast<size_t>(i) % c.deltas.size()];
      const int steps = clock.Steps(dt);
      real += dt;
      game += steps * FrameClock::kStep;
      ASSERT_GE(steps, 0) << c.what;
      if (i < c.allOneStepUpTo) {
        ASSERT_EQ(steps, 1) << c.what << ", frame " << i;
      }
      ASSERT_LE(std::fabs(game - real), FrameClock::kStep / 2 + 1e-9) << c.what << ", frame " << i;
    }
  }
}

TEST(FrameClock, AStallPastTheLongestStepCountIsDroppedNotOwed) {
  FrameClock clock;
  EXPECT_EQ(clock.Steps(60.0), FrameClock::kMaxSteps);
  EXPECT_EQ(clock.Steps(1.0 / 60), 1) << "the rest of the stall is not paid back in the next frames";
  EXPECT_EQ(clock.Steps(-1.0), 0);
}

}  // namespace
