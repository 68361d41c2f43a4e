// The headless backend's frames: always 1/60 s of simulated time; paced, they also wait for the wall
// clock, so an idle run sleeps instead of spinning (a lower bound on the time taken: load only adds).
#include <gtest/gtest.h>

#include <chrono>

#include "platform/backend/headless/HeadlessBackend.h"

namespace {

TEST(HeadlessBackend, PacedFramesKeepTheWallClocksPaceWithTheSameSimulatedStep) {
  engine::HeadlessBackend backend;
  backend.SetRealTimePacing(true);
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < 31; ++i) EXPECT_DOUBLE_EQ(backend.NextFrameDelta(), engine::HeadlessBackend::kFrame);
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  EXPECT_GE(took.count(), 30 * engine::HeadlessBackend::kFrame - 1e-3);

  backend.SetRealTimePacing(false);
  for (int i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(backend.NextFrameDelta(), engine::HeadlessBackend::kFrame);
}

}  // namespace
