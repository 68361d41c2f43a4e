// A cover that fades away: each time its object is shown, the group's alpha goes to 0 over 1 s of real
// time and the object hides itself. Every showing starts from the alpha the cover had when it was made.
#pragma once
#include "platform/anim/Tween.h"
#include "platform/core/Component.h"

namespace engine::ui {
class CanvasGroup;
}

namespace Kelvaran {

class KelvaranFader : public engine::Component {
 public:
  static constexpr float FADE_TIME = 1.0f;

  // The group on this object when not set.
  engine::Ref<engine::ui::CanvasGroup> canvasGroup;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  bool WantsUpdate() const override { return false; }

 private:
  float startAlpha_ = 1.0f;
  engine::Tween fade_;
};

}  // namespace Kelvaran
