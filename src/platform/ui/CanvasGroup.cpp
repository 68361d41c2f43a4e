/*
 * Folds canvas groups into one state, starting from the defaults at the scene root and applying
 * each object's enabled groups on the way down to the target.
 */
#include "platform/ui/CanvasGroup.h"

#include <vector>

#include "platform/core/GameObject.h"

namespace engine::ui {

GroupState CanvasGroup::Apply(const GroupState& parent, const GameObject& object) {
  GroupState s = parent;
  for (const CanvasGroup* g : object.GetComponents<CanvasGroup>()) {
    if (!g->enabled()) continue;
    // Drops everything gathered so far, including groups already applied from this same object;
    // this group's own settings still count.
    if (g->ignoreParentGroups) s = GroupState{};
    s.alpha *= g->alpha_;
    s.interactable = s.interactable && g->interactable;
    s.blocksRaycasts = s.blocksRaycasts && g->blocksRaycasts;
  }
  return s;
}

GroupState CanvasGroup::StateAt(const GameObject& object) {
  std::vector<const GameObject*> chain;
  for (const Transform* t = &object.transform(); t; t = t->parent()) chain.push_back(&t->gameObject());
  GroupState s;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) s = Apply(s, **it);
  return s;
}

}  // namespace engine::ui
