// Shakes the object it sits on by rotating it; requests during a shake add to it. With the player's
// reduce-motion setting on, a request swings a quarter as far (ReducedMotion).
#pragma once
#include "platform/core/Component.h"

namespace Kelvaran {

class CameraShake : public engine::Component {
 public:
  void ShakeCamera(float amount, float duration);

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
