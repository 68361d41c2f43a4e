// Linear movement over game time, ticked by its owner; reports each point and the arrival.
#pragma once
#include <functional>

#include "platform/core/Math.h"

namespace Kelvaran {

class LerpController {
 public:
  void Lerp(engine::Vector3 start, engine::Vector3 end, float movingTime);
  void Tick();

  float duringTime = 0;
  float startTime = 0;
  engine::Vector3 startPos, endPos;
  bool isLerping = false;
  std::function<void(engine::Vector3)> lerpDelegate;
  std::function<void()> arriveDelegate;
};

}  // namespace Kelvaran
