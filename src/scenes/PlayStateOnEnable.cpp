/*
 * Looks the Animator up at each enable; without one, nothing happens.
 */
#include "scenes/PlayStateOnEnable.h"

#include "platform/anim/Animator.h"

namespace scenes {

void PlayStateOnEnable::OnEnable() {
  if (auto* animator = GetComponent<engine::Animator>()) animator->Play(state);
}

}  // namespace scenes
