/*
 * Shows a portion as the bar's local x scale. SetPortion either writes the scale at once or starts
 * a movement, which Update ticks and which reports each step through the delegate set in Start.
 */
#include "battle/GaugeController.h"

#include "platform/core/Transform.h"

namespace Kelvaran {

void GaugeController::Start() {
  lerpController.lerpDelegate = [this](engine::Vector3 v) { SetPosition(v); };
}

void GaugeController::Update() { lerpController.Tick(); }

void GaugeController::SetPosition(engine::Vector3 v) { transform().SetLocalScale(v); }

void GaugeController::SetPortion(float percentage) { SetPortion(percentage, 0.3f); }

void GaugeController::SetPortion(float percentage, float animTime) {
  const engine::Vector3 current = transform().localScale();
  // Only x changes: with initialScale 2, a percentage of 0.5 gives an x scale of 1.
  const engine::Vector3 target{initialScale * percentage, current.y, current.z};
  if (animTime != 0) {
    lerpController.Lerp(current, target, animTime);
  } else {
    lerpController.isLerping = false;  // a movement still running would overwrite the bar
    transform().SetLocalScale(target);
  }
}

// Reads the scale as drawn, so during a movement it gives the value in between.
float GaugeController::Portion() const { return transform().localScale().x; }

}  // namespace Kelvaran
