#include "RateLimiter.h"

#include <gtest/gtest.h>

namespace zorblast::server {
namespace {

using namespace std::chrono_literals;

TEST(RateLimiter, LimitsAnAddressUntilItsOldestAttemptLeavesTheWindow) {
  RateLimiter limiter(3, 60s);
  const auto t0 = RateLimiter::Clock::time_point{} + 1000s;
  limiter.RecordInvalid("a", t0);
  limiter.RecordInvalid("a", t0 + 10s);
  EXPECT_EQ(limiter.RetryAfter("a", t0 + 20s), 0);
  limiter.RecordInvalid("a", t0 + 20s);
  EXPECT_EQ(limiter.RetryAfter("a", t0 + 20s), 40);
  EXPECT_EQ(limiter.RetryAfter("b", t0 + 20s), 0);  // per address
  EXPECT_EQ(limiter.RetryAfter("a", t0 + 59500ms), 1);
  EXPECT_EQ(limiter.RetryAfter("a", t0 + 60s), 0);  // the first attempt has left the window
  limiter.RecordInvalid("a", t0 + 60s);
  EXPECT_EQ(limiter.RetryAfter("a", t0 + 60s), 10);  // the one at +10 s is now the oldest
}

TEST(RateLimiter, ALimitOfZeroNeverLimits) {
  RateLimiter limiter(0, 60s);
  const auto t0 = RateLimiter::Clock::time_point{} + 1000s;
  for (int i = 0; i < 100; ++i) limiter.RecordInvalid("a", t0);
  EXPECT_EQ(limiter.RetryAfter("a", t0), 0);
}

}  // namespace
}  // namespace zorblast::server
