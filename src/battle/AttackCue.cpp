/*
 * Switches the mark and its optional glint together.
 */
#include "battle/AttackCue.h"

#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"

namespace Kelvaran {

void AttackCue::Show() {
  if (showing_) return;
  showing_ = true;
  for (engine::GameObject* part : {&gameObject(), glint.get()}) {
    if (!part) continue;
    part->SetActive(true);
    if (auto* animator = part->GetComponent<engine::Animator>()) animator->Play(WINDUP_STATE);
  }
}

// Runs even when no cue shows, so both objects end up inactive; clearing the flag lets the next
// Show restart the animation.
void AttackCue::Hide() {
  showing_ = false;
  gameObject().SetActive(false);
  if (glint) glint->SetActive(false);
}

}  // namespace Kelvaran
