/*
 * Computes layout on demand by walking from the root canvas down to an object, one ChildFrame step
 * per level; no result is cached. Each frame carries a rect around the element's pivot plus the
 * origin and scale that map it to pixels. The rect queries all start from FrameOf, so each call
 * costs a walk over the ancestors.
 */
#include "platform/ui/RectTransform.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Input.h"
#include "platform/ui/Canvas.h"

namespace engine::ui {
namespace {
LayoutFrame ScreenFrame(float scaleFactor) {
  const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
  const Vector2 size{w / scaleFactor, h / scaleFactor};
  LayoutFrame f;
  f.rect = {-size.x / 2, -size.y / 2, size.x, size.y};
  f.origin = {w / 2, h / 2};
  f.scale = {scaleFactor, scaleFactor};
  return f;
}
}  // namespace

Rect LayoutFrame::ScreenRect() const {
  // A negative local scale swaps the corners, hence the minimum and absolute values below.
  const Vector2 a = ToScreen({rect.x, rect.y});
  const Vector2 b = ToScreen({rect.xMax(), rect.yMax()});
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
}

void RectTransform::StretchToParent() {
  anchorMin = {0, 0};
  anchorMax = {1, 1};
  anchoredPosition = {};
  sizeDelta = {};
}

LayoutFrame RectTransform::CanvasFrame(const Canvas& root) { return ScreenFrame(root.scaleFactor()); }

// Example: in a parent rect {-540, -960, 1080, 1920}, anchors and pivot at (1, 1),
// anchoredPosition (-20, -20) and sizeDelta (100, 100) collapse the anchor box to (540, 960). The
// pivot point is then (520, 940) and the rect {-100, -100, 100, 100}, a square 20 units in from
// the top right corner.
LayoutFrame RectTransform::ChildFrame(const LayoutFrame& parent, const GameObject& child) {
  Vector2 aMin{0, 0}, aMax{1, 1}, pivot{0.5f, 0.5f}, pos{}, delta{};
  if (const RectTransform* rt = child.GetComponent<RectTransform>()) {
    aMin = rt->anchorMin;
    aMax = rt->anchorMax;
    pivot = rt->pivot;
    pos = rt->anchoredPosition;
    delta = rt->sizeDelta;
  }
  const Rect& p = parent.rect;
  const Vector2 lo{p.x + p.width * aMin.x, p.y + p.height * aMin.y};
  const Vector2 hi{p.x + p.width * aMax.x, p.y + p.height * aMax.y};
  const Vector2 size = hi - lo + delta;
  const Vector3 offset = child.transform().localPosition();
  const Vector2 pivotPoint{lo.x + (hi.x - lo.x) * pivot.x + pos.x + offset.x,
                           lo.y + (hi.y - lo.y) * pivot.y + pos.y + offset.y};
  const Vector3 scale = child.transform().localScale();
  LayoutFrame f;
  f.rect = {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
  f.origin = parent.ToScreen(pivotPoint);
  // Scale goes into the frame, not the rect, so rect() ignores it while screenRect() and
  // canvasRect() include it.
  f.scale = {parent.scale.x * scale.x, parent.scale.y * scale.y};
  return f;
}

LayoutFrame RectTransform::FrameOf(const GameObject& object) {
  std::vector<const GameObject*> chain;
  size_t top = 0;
  const Canvas* root = nullptr;
  for (const Transform* t = &object.transform(); t; t = t->parent()) {
    chain.push_back(&t->gameObject());
    if (const Canvas* c = t->gameObject().GetComponent<Canvas>()) {
      root = c;
      // The chain runs from the object upwards, so the last canvas seen is the outermost; anything
      // above it is left out of the layout.
      top = chain.size() - 1;
    }
  }
  LayoutFrame f;
  size_t next;
  if (root) {
    f = CanvasFrame(*root);
    next = top;
  } else {
    f = ChildFrame(ScreenFrame(1.0f), *chain.back());
    next = chain.size() - 1;
  }
  while (next-- > 0) f = ChildFrame(f, *chain[next]);
  return f;
}

Rect RectTransform::rect() const { return FrameOf(gameObject()).rect; }

Vector2 RectTransform::size() const {
  const Rect r = rect();
  return {r.width, r.height};
}

Rect RectTransform::screenRect() const { return FrameOf(gameObject()).ScreenRect(); }

Rect RectTransform::canvasRect() const {
  const Rect r = screenRect();
  const Canvas* root = nullptr;
  for (const Transform* t = &transform(); t; t = t->parent())
    if (const Canvas* c = t->gameObject().GetComponent<Canvas>()) root = c;
  const float s = root ? root->scaleFactor() : 1.0f;
  return {r.x / s, r.y / s, r.width / s, r.height / s};
}

}  // namespace engine::ui
