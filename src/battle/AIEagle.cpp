#include "battle/AIEagle.h"

#include "battle/Hero.h"
#include "battle/Tags.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider2D.h"
#include "services/AudioController.h"

namespace Kelvaran {

void AIEagle::OnAttack() {
  // The dive comes during the skill too.
  BeginAttack();
  AudioController::Play(&AudioController::birdArrearance);
}

void AIEagle::CancelWindup() {
  if (!Diving()) AIBase::CancelWindup();
}

void AIEagle::OnTriggerEnter2D(engine::Collider2D& other) {
  if (other.gameObject().CompareTag(Tags::HERO)) EndAttack();
}

void AIEagle::Update() {
  EnsureSetUp();
  if (FreezeIfHeroDead()) return;
  const engine::Vector3 away = left ? engine::Vector3(-1, 0, 0) : engine::Vector3(1, 0, 0);
  if (bDie) {
    // Sideways away from the hero, at the dive speed if it was diving; no knock-back factor.
    TickDeadTime();
    Root().Translate(away * (speed * engine::Time::deltaTime()));
    return;
  }
  if (stopMove && !HeroIs(Hero::DEAD)) KnockBack();
  if (KnockedBack()) {
    TickDeadTime();
    Root().Translate(away * (speed * engine::Time::deltaTime()));
    return;
  }
  if (didAttack) {
    if (stopMove || (AttackOver() && !Diving())) return;  // stopped by the hero, or its hover was cut short
    if (!Diving()) {
      hovered_ += engine::Time::deltaTime();
    } else {
      speed = DIVE_SPEED;
      MoveToTarget(false);
    }
  } else if (DistanceToHero() > attackRange) {
    MoveToTarget(true);
  } else {
    OnAttack();
  }
  CueWhileInReach();
}

}  // namespace Kelvaran
