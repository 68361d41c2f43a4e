// Graphic: the drawable part of a UI element (an Image or a Text): its colour and whether pointer
// presses over its rect stop at it. Renderers and the event system find graphics through UiDrawList.
#pragma once
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace engine::ui {

// Lets renderers tell the graphics apart without a cast chain.
enum class GraphicKind { Image, Text };

class Graphic : public Component {
 public:
  GraphicKind kind() const { return kind_; }
  Color color() const { return color_; }
  void SetColor(Color c) { color_ = c; }
  // Presses over this graphic's rect hit it and go no further down, also when it is fully transparent
  // (an invisible image is the usual way to make a press area).
  bool raycastTarget;

 protected:
  Graphic(GraphicKind kind, bool raycastByDefault) : raycastTarget(raycastByDefault), kind_(kind) {}
  bool WantsUpdate() const override { return false; }

 private:
  GraphicKind kind_;
  Color color_ = Color::white();
};

}  // namespace engine::ui
