// RGB <-> HSV of engine::Color: known values and round trips, including grays and the primaries.
#include <gtest/gtest.h>

#include "platform/core/Math.h"

namespace {
using engine::Color;

TEST(ColorHsv, KnownColoursAndTheirRoundTrip) {
  struct Case {
    const char* name;
    Color rgb;
    float h, s, v;
  };
  const Case cases[] = {
      {"red", {1, 0, 0}, 0, 1, 1},
      {"green", {0, 1, 0}, 1.0f / 3, 1, 1},
      {"blue", {0, 0, 1}, 2.0f / 3, 1, 1},
      {"gray", {0.5f, 0.5f, 0.5f}, 0, 0, 0.5f},
      {"black", {0, 0, 0}, 0, 0, 0},
      {"white", {1, 1, 1}, 0, 0, 1},
      {"orange", {1, 0.5f, 0}, 1.0f / 12, 1, 1},
      {"rose, hue past the wrap", {1, 0, 0.5f}, 11.0f / 12, 1, 1},
      {"green brightest", {0.5f, 1, 0}, 0.25f, 1, 1},
      {"blue brightest", {0.2f, 0.4f, 0.9f}, (4 - 0.2f / 0.7f) / 6, 0.7f / 0.9f, 0.9f},
      {"pale", {0.8f, 0.6f, 0.7f}, 11.0f / 12, 0.25f, 0.8f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    float h = -1, s = -1, v = -1;
    Color::RGBToHSV(c.rgb, h, s, v);
    EXPECT_NEAR(h, c.h, 1e-5f);
    EXPECT_NEAR(s, c.s, 1e-5f);
    EXPECT_NEAR(v, c.v, 1e-5f);
    const Color back = Color::HSVToRGB(h, s, v);
    EXPECT_NEAR(back.r, c.rgb.r, 1e-5f);
    EXPECT_NEAR(back.g, c.rgb.g, 1e-5f);
    EXPECT_NEAR(back.b, c.rgb.b, 1e-5f);
  }
}

TEST(ColorHsv, HuesJustBelowRedStayBelowOne) {
  // Red with a trace of blue: the hue lies just under 1 and must not come out as 1.
  float h, s, v;
  Color::RGBToHSV({1, 0, 1e-7f}, h, s, v);
  EXPECT_GE(h, 0.0f);
  EXPECT_LT(h, 1.0f);
}

}  // namespace
