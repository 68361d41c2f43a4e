// UiDrawList: the one traversal of the UI that renderers and the event system share. It walks every
// enabled canvas tree in draw order: trees by ascending sortingOrder (creation order breaks ties), and
// within a tree depth-first, parents before children, siblings in order, so later elements draw on top
// and, walked backwards, are hit first.
//
// Pruned: inactive objects, disabled graphics, and subtrees under a disabled canvas. A nested canvas
// with overrideSorting is drawn as a tree of its own.
#pragma once
#include <vector>

#include "platform/core/Math.h"

namespace engine::ui {

class Canvas;
class Graphic;

struct UiElement {
  Graphic* graphic = nullptr;     // kind() tells an Image from a Text
  const Canvas* canvas = nullptr;  // the tree it draws in
  Rect screenRect;                 // pixels, bottom-left origin
  Vector2 pixelScale{1, 1};        // screen pixels per unit of the element's rect (font sizes scale by .y)
  Color tint = Color::white();     // from the selectables that target this graphic
  float alpha = 1.0f;              // the canvas groups' combined alpha
  Color color;                     // graphic colour x tint, with alpha x group alpha: what to draw
  bool blocksPointer = false;      // raycastTarget, and every group above blocks raycasts
};

class UiDrawList {
 public:
  // The visible elements (drawn colour's alpha above 0), back to front.
  static std::vector<UiElement> Collect();
  // Also the fully transparent ones, which still take presses.
  static std::vector<UiElement> CollectAll();
};

}  // namespace engine::ui
