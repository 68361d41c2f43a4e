/*
 * Derives each position from the game time elapsed since Lerp, not from accumulated steps.
 */
#include "battle/BezierController.h"

#include "platform/core/Time.h"

namespace Kelvaran {

// A call during a movement replaces the curve and restarts its clock.
void BezierController::Lerp(engine::Vector3 start, engine::Vector3 end, engine::Vector3 control, float time) {
  isLerping = true;
  duringTime = time;
  startTime = engine::Time::time();
  startPos = start;
  endPos = end;
  controlPoint = control;
}

engine::Vector3 BezierController::Evaluate(engine::Vector3 start, engine::Vector3 end,
                                           engine::Vector3 control, float t) {
  const float u = 1.0f - t;
  // The weights sum to 1: at t = 0.5 they are 0.25, 0.5 and 0.25.
  return start * (u * u) + control * (2.0f * t * u) + end * (t * t);
}

void BezierController::Tick() {
  if (!isLerping) return;
  const float t = (engine::Time::time() - startTime) / duringTime;
  if (lerpDelegate) lerpDelegate(Evaluate(startPos, endPos, controlPoint, t));
  if (t >= 1.0f) {
    // Cleared first, so that arriveDelegate can start a new Lerp.
    isLerping = false;
    if (arriveDelegate) arriveDelegate();
  }
}

}  // namespace Kelvaran
