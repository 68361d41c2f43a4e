// Easing curves of the tween service: progress in [0, 1] to eased progress (OutBack overshoots 1).
#pragma once

namespace engine {

enum class Ease {
  Linear,
  InQuad,
  OutQuad,  // the default of every tween
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InBack,
  OutBack,
};

float EaseValue(Ease ease, float t);

}  // namespace engine
