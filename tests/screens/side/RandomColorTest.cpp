// The hue sweep of RandomColor and its light random colours.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/Engine.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "screens/RandomColor.h"

namespace {
using engine::Color;
using Kelvaran::RandomColor;

// The sweep changes hue alone, so results are compared in this form and not by red, green and
// blue.
struct Hsv {
  float h, s, v;
};
Hsv ToHsv(Color c) {
  Hsv out{};
  Color::RGBToHSV(c, out.h, out.s, out.v);
  return out;
}

class RandomColorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Engine::Reset();
    // A fixed seed makes the drawn source colours the same in each run, which the saturation check
    // in the sweep test depends on.
    engine::Random::InitState(11);
    color = &engine::Scene::Active().Create("Tint").AddComponent<RandomColor>();
  }
  void TearDown() override { engine::Engine::Reset(); }

  RandomColor* color = nullptr;
};

TEST_F(RandomColorTest, TheHueClimbsFromTheFirstDrawTurnsAbove08AndComesBackDown) {
  struct Step {
    float hue;
    bool newColour;
  };
  // One full cycle and the start of the next, 29 calls in all. New source colours are due on calls
  // 1, 15 and 28, where a climb or a descent begins.
  std::vector<Step> steps;
  // Up from 0.06 in steps of 0.06 until the hue passes 0.8 (0.84).
  for (int k = 1; k <= 14; ++k) steps.push_back({0.06f * k, k == 1});
  // Down from 0.8 until it falls below 0.1 (0.08), then a new colour starts the next climb.
  steps.push_back({0.8f, true});
  // The eleventh step down gives 0.14, still above 0.1; the twelfth gives 0.08 and ends the
  // descent.
  for (int k = 1; k <= 12; ++k) steps.push_back({0.8f - 0.06f * k, false});
  steps.push_back({0.06f, true});
  steps.push_back({0.12f, false});

  // Read before the first call, so that the draw made by call 1 shows up as a change.
  Color previous = color->sourceColor;
  for (size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "call " << i + 1 << ", hue " << steps[i].hue);
    const Color out = color->ColorByHue();
    EXPECT_EQ(color->sourceColor != previous, steps[i].newColour);
    previous = color->sourceColor;

    const Hsv source = ToHsv(color->sourceColor);
    ASSERT_GT(source.s, 0.01f) << "a gray source has no hue to check; pick another seed";
    const Hsv got = ToHsv(out);
    EXPECT_NEAR(got.h, steps[i].hue, 1e-4f);
    // Saturation and value come from the source colour; the sweep replaces just its hue.
    EXPECT_NEAR(got.s, source.s, 1e-5f);
    EXPECT_NEAR(got.v, source.v, 1e-5f);
    EXPECT_FLOAT_EQ(out.a, 1.0f);
  }
}

TEST_F(RandomColorTest, TheSourceAlphaIsKept) {
  color->isReverse = false;  // mid-sweep: no new colour is drawn
  // One step of 0.06 up from here gives the 0.36 expected below.
  color->hueValue = 0.3f;
  color->sourceColor = {0.9f, 0.6f, 0.6f, 0.25f};
  const Color out = color->ColorByHue();
  EXPECT_FLOAT_EQ(out.a, 0.25f);
  EXPECT_NEAR(ToHsv(out).h, 0.36f, 1e-4f);
}

TEST_F(RandomColorTest, RandomColoursAreLightWholeStepsOf255) {
  bool sawLowest = false, sawHighest = false;
  // 30000 channel values fall on 128 possible steps, so both ends are practically certain to turn
  // up.
  for (int i = 0; i < 10000; ++i) {
    const Color c = RandomColor::generateRandomColor(Color::black());
    ASSERT_EQ(c.a, 1.0f);
    for (float channel : {c.r, c.g, c.b}) {
      const float steps = channel * 255.0f;
      ASSERT_NEAR(steps, std::round(steps), 1e-3f) << channel;
      // The range is 127/255 to 254/255, about 0.498 to 0.996, so a channel does not reach full
      // 1.0.
      ASSERT_GE(std::lround(steps), 127);
      ASSERT_LE(std::lround(steps), 254);
      sawLowest |= std::lround(steps) == 127;
      sawHighest |= std::lround(steps) == 254;
    }
  }
  EXPECT_TRUE(sawLowest);
  EXPECT_TRUE(sawHighest);
}

}  // namespace
