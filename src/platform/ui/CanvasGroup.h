// Alpha and interactivity for a UI subtree. Groups combine down the hierarchy: alphas multiply, and a
// group that is not interactable or does not block raycasts switches that off for everything below,
// unless a lower group ignores its parents. A disabled CanvasGroup component has no effect.
#pragma once
#include "platform/core/Component.h"

namespace engine::ui {

// What the groups above (and on) an object add up to.
struct GroupState {
  float alpha = 1.0f;
  bool interactable = true;
  bool blocksRaycasts = true;
};

class CanvasGroup : public Component {
 public:
  float alpha() const { return alpha_; }
  // Clamped to [0, 1]; NaN reads as 0.
  void SetAlpha(float a) { alpha_ = a > 0 ? (a < 1 ? a : 1) : 0; }
  bool interactable = true;
  bool blocksRaycasts = true;
  // Start afresh here instead of combining with the groups above.
  bool ignoreParentGroups = false;

  // The combined state at an object: parent's state with the object's own enabled groups applied.
  static GroupState Apply(const GroupState& parent, const GameObject& object);
  // The combined state of every group from the scene root down to object (inclusive).
  static GroupState StateAt(const GameObject& object);

 protected:
  bool WantsUpdate() const override { return false; }

 private:
  float alpha_ = 1.0f;
};

}  // namespace engine::ui
