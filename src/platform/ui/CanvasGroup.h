// Alpha and interactivity for a UI subtree.
#pragma once
#include "platform/core/Component.h"

namespace engine::ui {

class CanvasGroup : public Component {
 public:
  float alpha() const { return alpha_; }
  void SetAlpha(float a) { alpha_ = a < 0 ? 0 : (a > 1 ? 1 : a); }
  bool interactable = true;
  bool blocksRaycasts = true;

 protected:
  bool WantsUpdate() const override { return false; }

 private:
  float alpha_ = 1.0f;
};

}  // namespace engine::ui
