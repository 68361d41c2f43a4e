// A colour whose hue sweeps up and down between about 0.1 and 0.8, one step a call, keeping the
// saturation and brightness of a random light colour that is drawn anew at each turn of the sweep.
#pragma once
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace Kelvaran {

class RandomColor : public engine::Component {
 public:
  // Advances the sweep one step and returns the source colour at the new hue (its alpha kept).
  engine::Color ColorByHue();
  // A light colour: each channel (n + 255) / 2 of 255 for a random n in [0, 254], alpha 1. mix is unused.
  static engine::Color generateRandomColor(engine::Color mix);

  float hueValue = 0.06f;
  float hueIncrementValue = 0.06f;
  bool isReverse = true;
  engine::Color sourceColor{0, 0, 0, 0};

 protected:
  bool WantsUpdate() const override { return false; }
};

}  // namespace Kelvaran
