// A bar gauge whose local x scale shows a portion, animated by a linear mover.
#pragma once
#include "battle/LerpController.h"
#include "platform/core/Component.h"

namespace Kelvaran {

class GaugeController : public engine::Component {
 public:
  void SetPortion(float percentage);
  void SetPortion(float percentage, float animTime);
  float Portion() const;
  bool IsLerping() const { return lerpController.isLerping; }
  void SetPosition(engine::Vector3 v);

  LerpController lerpController;
  float initialScale = 1;

 protected:
  void Start() override;
  void Update() override;
};

}  // namespace Kelvaran
