// A window that drops in from 1920 units above to its resting height each time it opens, in 0.3 s of
// real time, so it also opens over a paused game.
#pragma once
#include "platform/anim/Sequence.h"
#include "platform/core/Component.h"

namespace engine::ui {
class RectTransform;
}

namespace Kelvaran {

class TweenWindow : public engine::Component {
 public:
  static constexpr float DROP_TIME = 0.3f;
  static constexpr float START_Y = 1920.0f;

  // Built once before the first frame, replayed from its start at every opening.
  engine::Sequence sequence;
  // The window's layout; the one on this object when not set.
  engine::Ref<engine::ui::RectTransform> rectTransform;
  // Anchored height at which the window comes to rest.
  float offsetY = 0;

 protected:
  void OnEnable() override;
  void Start() override;
  bool WantsUpdate() const override { return false; }
};

}  // namespace Kelvaran
