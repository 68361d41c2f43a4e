// Shakes the object it sits on by rotating it; requests during a shake add to it. With the player's
// reduce-motion setting on, a request swings a quarter as far (ReducedMotion).
#pragma once
#include "platform/core/Component.h"

namespace Kelvaran {

class CameraShake : public engine::Component {
 public:
  void ShakeCamera(float amount, float duration);

  // The farthest the object is ever tilted, in degrees: the strongest single request (the plain special
  // skill's). Requests in quick succession add up past it; the backdrops overscan only this far, so the
  // drawn tilt stops here while the shake keeps its values and its timing.
  static constexpr float MAX_TILT_DEGREES = 55.5f;

  bool debugMode = false;
  float shakeAmount = 0;
  float shakeDuration = 0;
  float shakePercentage = 0;
  float startAmount = 0;
  float startDuration = 0;
  bool isRunning = false;
  bool ignoreY = true;
  bool smooth = false;
  float smoothAmount = 5;

 protected:
  void Start() override;
  // Deactivation ends the routine; the object must not stay tilted.
  void OnDisable() override;
  bool WantsUpdate() const override { return false; }

 private:
  engine::Routine Shake();
  engine::RoutineHandle routine_;
};

}  // namespace Kelvaran
