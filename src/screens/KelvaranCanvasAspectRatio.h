// Fits the canvas to screens wider than 9:16: there it matches the height, so the full height of the
// layout stays on screen. Other screens keep the match set in the scene. Decided once, at creation.
#pragma once
#include "platform/core/Component.h"

namespace Kelvaran {

class KelvaranCanvasAspectRatio : public engine::Component {
 public:
  static constexpr float BASE_ASPECTRATIO = 0.5625f;

 protected:
  void Awake() override;
  bool WantsUpdate() const override { return false; }
};

}  // namespace Kelvaran
