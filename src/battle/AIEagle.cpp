#include "battle/AIEagle.h"

#include "battle/Tags.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider2D.h"
#include "services/AudioController.h"

namespace Kelvaran {

void AIEagle::OnAttack() {
  AIBase::OnAttack();
  // The dive starts during the skill too, so it is announced then as well.
  ShowCue();
  AudioController::Play(&AudioController::birdArrearance);
}

void AIEagle::OnTriggerEnter2D(engine::Collider2D& other) {
  if (other.gameObject().CompareTag(Tags::HERO)) HideCue();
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
    if (stopMove) {
      HideCue();
      return;
    }
    speed = DIVE_SPEED;
    MoveToTarget(false);
    return;
  }
  if (DistanceToHero() > attackRange) {
    MoveToTarget(true);
    CueApproach();
  } else {
    OnAttack();
  }
}

}  // namespace Kelvaran
