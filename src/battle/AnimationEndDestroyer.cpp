/*
 * Ties two animation event names to the removal of this object or of its parent.
 */
#include "battle/AnimationEndDestroyer.h"

#include "platform/core/Scene.h"

namespace Kelvaran {

void AnimationEndDestroyer::Awake() {
  OnAnimationEvent("Destroy", [this] { Destroy(); });
  OnAnimationEvent("DestroyParent", [this] { DestroyParent(); });
}

void AnimationEndDestroyer::Destroy() { engine::Destroy(&gameObject()); }

void AnimationEndDestroyer::DestroyParent() {
  // An object without a parent ignores the event.
  if (engine::Transform* parent = transform().parent()) engine::Destroy(&parent->gameObject());
}

}  // namespace Kelvaran
