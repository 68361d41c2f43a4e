// Canvas: the root of a UI tree, drawn over the whole screen on top of the world. It scales its tree
// as a canvas scaler does: the reference resolution maps onto the screen by a factor that blends the
// width ratio and the height ratio (logarithmically) by matchWidthOrHeight.
//
// A canvas below another canvas is part of its tree and uses the root's scale; it still acts as a
// switch (disabling it hides and disables its subtree) and, with overrideSorting, draws as a tree of
// its own at its own sortingOrder.
#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace engine::ui {

class Canvas : public Component {
 public:
  Canvas();
  ~Canvas() override;

  Vector2 referenceResolution{1080, 1920};
  // 0 matches the width, 1 the height, in between blends; read clamped to [0, 1].
  float matchWidthOrHeight = 0.0f;
  // Trees draw in ascending sortingOrder (creation order breaks ties); the highest takes presses first.
  int sortingOrder = 0;
  // Only for a nested canvas: draw at its own sortingOrder instead of inside the parent tree.
  bool overrideSorting = false;

  // No canvas on any ancestor.
  bool isRootCanvas() const;
  const Canvas& rootCanvas() const;
  // Screen pixels per canvas unit, from the current engine::Screen size and the root's settings.
  float scaleFactor() const;
  // The root canvas's size in canvas units: the screen divided by the scale factor.
  Vector2 size() const;

  // The scale factor a canvas scaler gives a screen (pixels) for a reference resolution and match.
  static float ScaleFactorFor(Vector2 screen, Vector2 reference, float match);
  // Every canvas component alive, in creation order (including inactive ones; filter with
  // isActiveAndEnabled).
  static const std::vector<Canvas*>& all();

 protected:
  bool WantsUpdate() const override { return false; }
};

}  // namespace engine::ui
