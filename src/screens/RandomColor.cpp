/*
 * Moves a hue back and forth between two bounds, one step per call, and draws a new random base
 * colour at each turn to supply saturation, value and alpha.
 */
#include "screens/RandomColor.h"

#include "platform/core/Random.h"

namespace Kelvaran {
namespace {

constexpr float kLowestHue = 0.1f;
constexpr float kHighestHue = 0.8f;

float LightChannel() {
  // Integer halving first: the channel takes only the 128 values 127/255 .. 254/255.
  const int n = engine::Random::Range(0, 255);
  return static_cast<float>((n + 255) / 2) / 255.0f;
}

}  // namespace

engine::Color RandomColor::generateRandomColor(engine::Color /*mix*/) {
  const float r = LightChannel();
  const float g = LightChannel();
  const float b = LightChannel();
  return {r, g, b, 1};
}

// The bound is tested before the step, so the hue can pass it once: 0.75 plus a step of 0.1 gives
// 0.85, and the next call sets 0.8 and turns.
engine::Color RandomColor::ColorByHue() {
  if (isReverse) {
    if (hueValue < kLowestHue) {
      sourceColor = generateRandomColor(sourceColor);
      hueValue = hueIncrementValue;
      isReverse = false;
    } else {
      hueValue -= hueIncrementValue;
    }
  } else {
    if (hueValue > kHighestHue) {
      sourceColor = generateRandomColor(sourceColor);
      hueValue = kHighestHue;
      isReverse = true;
    } else {
      hueValue += hueIncrementValue;
    }
  }
  float h, s, v;
  engine::Color::RGBToHSV(sourceColor, h, s, v);
  engine::Color out = engine::Color::HSVToRGB(hueValue, s, v);
  out.a = sourceColor.a;
  return out;
}

}  // namespace Kelvaran
