// The engine's own sine and cosine: what a rotation is made of must be the same bits in every build, and
// close to the true value.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>

#include "platform/core/Math.h"

namespace {
using engine::Mathf::Cos;
using engine::Mathf::Sin;

// Distance in float steps between two finite floats of the same sign.
int64_t Ulps(float a, float b) {
  return std::llabs(static_cast<int64_t>(std::bit_cast<int32_t>(a)) - std::bit_cast<int32_t>(b));
}

TEST(Trig, KnownAnglesGiveTheirCorrectlyRoundedValues) {
  const float halfPi = engine::Mathf::PI / 2;
  const struct {
    const char* what;
    float got, want;
  } cases[] = {
      {"sin 0", Sin(0.0f), 0.0f},
      {"cos 0", Cos(0.0f), 1.0f},
      {"sin pi/2", Sin(halfPi), 1.0f},
      // pi/2 as a float is past the true pi/2 by 4.37e-8: its cosine is minus that.
      {"cos pi/2", Cos(halfPi), -4.37113883e-08f},
      {"sin pi", Sin(engine::Mathf::PI), -8.74227766e-08f},
      {"cos pi", Cos(engine::Mathf::PI), -1.0f},
      {"sin -pi/6", Sin(-engine::Mathf::PI / 6), -0.5f},
      {"cos 10", Cos(10.0f), -0.839071512f},
  };
  for (const auto& c : cases) EXPECT_EQ(std::bit_cast<uint32_t>(c.got), std::bit_cast<uint32_t>(c.want)) << c.what;
}

TEST(Trig, WithinAStepOfTheTrueValueOverManyTurns) {
  // Every 0.01 degree of four turns each way, through the quadrant changes the reduction makes.
  for (int i = -144000; i <= 144000; ++i) {
    const float x = static_cast<float>(i) * 0.01f * engine::Mathf::Deg2Rad;
    const float s = static_cast<float>(std::sin(static_cast<double>(x)));
    const float c = static_cast<float>(std::cos(static_cast<double>(x)));
    ASSERT_LE(Ulps(Sin(x), s), std::fabs(s) < 1e-30f ? 0 : 1) << "sin " << x;
    ASSERT_LE(Ulps(Cos(x), c), std::fabs(c) < 1e-30f ? 0 : 1) << "cos " << x;
  }
  EXPECT_TRUE(std::isnan(Sin(INFINITY)));
  EXPECT_TRUE(std::isnan(Cos(NAN)));
}

TEST(Trig, AHalfTurnAboutYIsTheMirrorEveryBuildMakes) {
  const engine::Quaternion q = engine::Quaternion::Euler(0, 180, 0);
  EXPECT_EQ(q.y, 1.0f);
  EXPECT_EQ(q.w, -4.37113883e-08f);
  const engine::Vector3 p = q * engine::Vector3{1, 2, 0};
  EXPECT_FLOAT_EQ(p.x, -1.0f);
  EXPECT_FLOAT_EQ(p.y, 2.0f);
}

}  // namespace
