// Quadratic-curve movement over game time, ticked by its owner (the mole's jump). Reports each point
// and the arrival through its callbacks.
#pragma once
#include <functional>

#include "platform/core/Math.h"

namespace Kelvaran {

class BezierController {
 public:
  void Lerp(engine::Vector3 start, engine::Vector3 end, engine::Vector3 controlPoint, float time);
  // One step: the point at t = elapsed / duringTime. t is not clamped, so the last point may lie a
  // little past the end; arrival (t >= 1) stops the movement.
  void Tick();
  void Stop() { isLerping = false; }
  // The curve's point at t.
  static engine::Vector3 Evaluate(engine::Vector3 start, engine::Vector3 end, engine::Vector3 controlPoint,
                                  float t);

  engine::Vector3 startPos, endPos, controlPoint;
  float duringTime = 0;
  float startTime = 0;
  bool isLerping = false;
  std::function<void(engine::Vector3)> lerpDelegate;
  std::function<void()> arriveDelegate;
};

}  // namespace Kelvaran
