#include "battle/CameraShake.h"

#include "battle/ReducedMotion.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"

namespace Kelvaran {

void CameraShake::Start() {
  // Adds nothing itself, but plays whatever amount and duration the fields already hold.
  if (debugMode) ShakeCamera(0, 0);
}

void CameraShake::OnDisable() {
  if (!isRunning) return;
  transform().SetLocalRotation(engine::Quaternion::identity());
  isRunning = false;
}

void CameraShake::ShakeCamera(float amount, float duration) {
  // Reduced motion keeps the timing and takes most of the swing.
  shakeAmount += amount * ReducedMotion::ShakeScale();
  shakeDuration += duration;
  // The raised totals become the new baseline, so the fade starts again from full strength.
  startAmount = shakeAmount;
  startDuration = shakeDuration;
  // A running routine reads the raised values on its next step; only a resting shake needs a new one.
  if (!engine::Scheduler::IsAlive(routine_)) routine_ = StartRoutine(Shake());
}

engine::Routine CameraShake::Shake() {
  isRunning = true;
  while (shakeDuration > 0.01f) {
    // Looks only, and it may outlast the run that started it: the next run's draws must not depend on it.
    const engine::Vector3 offset = engine::Random::Looks().InsideUnitSphere() * shakeAmount;
    shakePercentage = shakeDuration / startDuration;
    shakeAmount = startAmount * shakePercentage;
    shakeDuration = engine::Mathf::Lerp(shakeDuration, 0.0f, engine::Time::deltaTime());
    const float tiltX = engine::Mathf::Clamp(offset.x, -MAX_TILT_DEGREES, MAX_TILT_DEGREES);
    const float tiltY = ignoreY ? 0.0f : engine::Mathf::Clamp(offset.y, -MAX_TILT_DEGREES, MAX_TILT_DEGREES);
    const engine::Quaternion target = engine::Quaternion::Euler(tiltX, tiltY, 0.0f);
    engine::Transform& t = transform();
    if (smooth) {
      t.SetLocalRotation(engine::Quaternion::Slerp(t.localRotation(), target,
                                                   engine::Time::deltaTime() * smoothAmount));
    } else {
      t.SetLocalRotation(target);
    }
    co_await engine::NextFrame{};
  }
  transform().SetLocalRotation(engine::Quaternion::identity());
  isRunning = false;
}

}  // namespace Kelvaran
