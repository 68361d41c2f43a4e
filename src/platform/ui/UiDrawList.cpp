/*
 * Builds a fresh list of elements on every call. Build picks the canvases that start a tree, sorts
 * them, computes the tints once, then has Visit append each tree to one shared vector. The layout
 * frame and group state travel down the recursion, each child's derived from its parent's. Collect
 * and CollectAll differ only in whether elements with a final alpha of zero are kept.
 */
#include "platform/ui/UiDrawList.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"

namespace engine::ui {
namespace {

using TintMap = std::unordered_map<const Graphic*, Color>;

Color Multiply(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// Several selectables may target one graphic; their tints multiply, so two at 0.784 give about
// 0.615.
TintMap Tints() {
  TintMap tints;
  for (const Selectable* s : Selectable::all()) {
    if (!s->isActiveAndEnabled()) continue;
    if (const Graphic* g = s->targetGraphicOrDefault()) {
      auto [it, fresh] = tints.try_emplace(g, Color::white());
      it->second = Multiply(it->second, s->currentTint());
    }
  }
  return tints;
}

struct Walk {
  std::vector<UiElement>& out;
  const TintMap& tints;
  const Canvas* canvas;
  bool includeInvisible;
};

void Visit(Walk& w, const GameObject& object, const LayoutFrame& frame, const GroupState& groups) {
  object.ForEachComponent<Graphic>([&](Graphic& g) {
    if (!g.isActiveAndEnabled()) return;
    UiElement e;
    e.graphic = &g;
    e.canvas = w.canvas;
    e.screenRect = frame.ScreenRect();
    e.pixelScale = {std::fabs(frame.scale.x), std::fabs(frame.scale.y)};
    if (auto it = w.tints.find(&g); it != w.tints.end()) e.tint = it->second;
    e.alpha = groups.alpha;
    e.color = Multiply(g.color(), e.tint);
    // A graphic alpha of 1 with a tint alpha of 0.5 and a group alpha of 0.5 ends at 0.25.
    e.color.a *= groups.alpha;
    e.blocksPointer = g.raycastTarget && groups.blocksRaycasts;
    if (w.includeInvisible || e.color.a > 0) w.out.push_back(e);
  });
  const Transform& t = object.transform();
  for (int i = 0; i < t.childCount(); ++i) {
    const GameObject& child = t.GetChild(i)->gameObject();
    if (!child.activeSelf()) continue;
    // Build starts a separate tree at an overrideSorting canvas, so entering it here would list
    // its elements twice. Any other enabled nested canvas stays in this tree, and its elements
    // still report the tree's canvas.
    if (const Canvas* nested = child.GetComponent<Canvas>(); nested && (!nested->enabled() || nested->overrideSorting))
      continue;
    Visit(w, child, RectTransform::ChildFrame(frame, child), CanvasGroup::Apply(groups, child));
  }
}

// A canvas draws only while every canvas above it is enabled too.
bool AncestorCanvasesEnabled(const Canvas& c) {
  // Matters for overrideSorting canvases: Build starts at them directly, so Visit never meets the
  // disabled canvas above that would have pruned them.
  for (const Transform* t = c.transform().parent(); t; t = t->parent())
    if (const Canvas* above = t->gameObject().GetComponent<Canvas>(); above && !above->enabled()) return false;
  return true;
}

std::vector<UiElement> Build(bool includeInvisible) {
  std::vector<const Canvas*> trees;
  for (const Canvas* c : Canvas::all())
    if (c->isActiveAndEnabled() && (c->overrideSorting || c->isRootCanvas()) && AncestorCanvasesEnabled(*c))
      trees.push_back(c);
  std::stable_sort(trees.begin(), trees.end(),
                   [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
  std::vector<UiElement> out;
  const TintMap tints = Tints();
  for (const Canvas* c : trees) {
    Walk w{out, tints, c, includeInvisible};
    const GameObject& root = c->gameObject();
    // A nested canvas is sorted apart but still laid out inside its parents' rects.
    const LayoutFrame frame = c->isRootCanvas() ? RectTransform::CanvasFrame(*c) : RectTransform::FrameOf(root);
    Visit(w, root, frame, CanvasGroup::StateAt(root));
  }
  return out;
}

}  // namespace

std::vector<UiElement> UiDrawList::Collect() { return Build(false); }
std::vector<UiElement> UiDrawList::CollectAll() { return Build(true); }

}  // namespace engine::ui
