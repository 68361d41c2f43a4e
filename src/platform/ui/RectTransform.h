// RectTransform: the layout of a UI element, added next to the object's Transform. The element's rect
// is placed inside its parent's rect as a canvas layout does:
//
//   anchor box  = the parent rect between anchorMin and anchorMax (fractions of the parent's size)
//   size        = anchor box size + sizeDelta
//   pivot point = the anchor box point at `pivot` + anchoredPosition
//   rect        = size placed so that the fraction `pivot` of it sits on the pivot point
//
// Units are canvas units (the root Canvas maps them onto screen pixels). The object's Transform adds to
// this: its local position is an extra offset of the pivot point and its local scale scales the element
// and its subtree about the pivot, so position, scale-shake and animation tracks move UI like any other
// object. Rotation is not applied to UI. An object without a RectTransform lays out as one stretched
// over its parent. The root canvas's object always covers the whole screen.
#pragma once
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace engine::ui {

class Canvas;

// An object's UI space: its rect in its own units (relative to its pivot) and the map from those units
// to screen pixels (bottom-left origin).
struct LayoutFrame {
  Rect rect;
  Vector2 origin;            // screen position of the pivot
  Vector2 scale{1, 1};       // screen pixels per unit, per axis
  Vector2 ToScreen(Vector2 local) const { return {origin.x + scale.x * local.x, origin.y + scale.y * local.y}; }
  // The rect in screen pixels, normalised so that width and height are not negative.
  Rect ScreenRect() const;
};

class RectTransform : public Component {
 public:
  Vector2 anchorMin{0.5f, 0.5f};
  Vector2 anchorMax{0.5f, 0.5f};
  Vector2 pivot{0.5f, 0.5f};
  Vector2 anchoredPosition{};
  Vector2 sizeDelta{100, 100};

  // Anchors at the parent's corners with no inset: the element covers its parent.
  void StretchToParent();

  // The rect in this element's own units, relative to its pivot.
  Rect rect() const;
  Vector2 size() const;
  // The rect in the root canvas's units, origin at the canvas's bottom-left corner.
  Rect canvasRect() const;
  // The rect in screen pixels, origin at the bottom-left corner (as engine::Input reports pointers).
  Rect screenRect() const;

  // The frame of an object computed from the root canvas (or, outside any canvas, from the screen at
  // scale 1) down to it.
  static LayoutFrame FrameOf(const GameObject& object);
  // The frame of a root canvas's object: the whole screen.
  static LayoutFrame CanvasFrame(const Canvas& root);
  // One layout step: a child's frame from its parent's, for traversals that walk down a tree.
  static LayoutFrame ChildFrame(const LayoutFrame& parent, const GameObject& child);

 protected:
  bool WantsUpdate() const override { return false; }
};

}  // namespace engine::ui
