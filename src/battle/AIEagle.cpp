#include "battle/AIEagle.h"

#include "platform/core/Time.h"

namespace Kelvaran {

void AIEagle::OnAttack() {
  AIBase::OnAttack();
  PlaySound(&AudioController::birdArrearance);
}

void AIEagle::Update() {
  EnsureSetUp();
  if (FreezeIfHeroDead()) return;
  if (bDie) {
    // Sideways away from the hero, at the dive speed if it was diving; no knock-back factor.
    TickDeadTime();
    const engine::Vector3 direction = left ? engine::Vector3(-1, 0, 0) : engine::Vector3(1, 0, 0);
    Root().Translate(direction * (speed * engine::Time::deltaTime()));
    return;
  }
  if (didAttack) {
    if (stopMove) return;
    speed = DIVE_SPEED;
    MoveToTarget(false);
    return;
  }
  if (DistanceToHero() > attackRange) {
    MoveToTarget(true);
  } else {
    OnAttack();
  }
}

}  // namespace Kelvaran
