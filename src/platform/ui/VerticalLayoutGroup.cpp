/*
 * Walks the active children with a running y that starts at minus paddingTop and drops by each
 * row's height plus spacing.
 */
#include "platform/ui/VerticalLayoutGroup.h"

#include "platform/core/Transform.h"
#include "platform/ui/RectTransform.h"

namespace engine::ui {

void VerticalLayoutGroup::Arrange() {
  float y = -paddingTop;
  const Transform& list = gameObject().transform();
  for (int i = 0; i < list.childCount(); ++i) {
    GameObject& row = list.GetChild(i)->gameObject();
    if (!row.activeSelf()) continue;
    auto* rt = row.GetComponent<RectTransform>();
    if (!rt) continue;
    // With anchors and pivot at top centre, y is the row's top edge.
    rt->anchorMin = rt->anchorMax = rt->pivot = {0.5f, 1.0f};
    rt->anchoredPosition = {0, y};
    y -= rt->sizeDelta.y + spacing;
  }
}

}  // namespace engine::ui
