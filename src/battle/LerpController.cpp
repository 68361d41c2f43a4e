/*
 * Lerp only stores a segment and its start time; Tick turns the elapsed game time into a point and
 * ends the move on the first tick at or past the duration.
 */
#include "battle/LerpController.h"

#include "platform/core/Time.h"

namespace Kelvaran {

void LerpController::Lerp(engine::Vector3 start, engine::Vector3 end, float movingTime) {
  isLerping = true;
  startTime = engine::Time::time();
  startPos = start;
  endPos = end;
  duringTime = movingTime;
}

void LerpController::Tick() {
  if (!isLerping) return;
  const float t = duringTime > 0 ? (engine::Time::time() - startTime) / duringTime : 1.0f;
  if (lerpDelegate) lerpDelegate(engine::Vector3::Lerp(startPos, endPos, t));
  if (t >= 1.0f) {
    // Cleared before the callback, so an arrival handler can start the next Lerp without having it
    // cancelled here.
    isLerping = false;
    if (arriveDelegate) arriveDelegate();
  }
}

}  // namespace Kelvaran
