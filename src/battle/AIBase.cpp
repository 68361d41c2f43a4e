/*
 * Drives an enemy from approach to removal. Each frame Update takes one course: frozen beside a
 * dead hero, flying off dead or thrown back, walking, or attacking; the hit itself arrives
 * separately, through an animation event. The flags bDie, attackOver_ and knockedBack_ are only
 * ever raised here, and OnDead, OnAttackHitPoint and KnockBack test them first, so a repeated call
 * changes nothing. Set-up happens on demand, so entry points call EnsureSetUp before relying on
 * the hero, root or animator.
 */
#include "battle/AIBase.h"

#include <cmath>
#include <typeinfo>

#include "battle/AIBomber.h"
#include "battle/AttackCue.h"
#include "battle/GameController.h"
#include "battle/Hero.h"
#include "battle/KillFeedback.h"
#include "battle/PrefebsController.h"
#include "battle/ReducedMotion.h"
#include "game/RuntimeGameobject.h"
#include "platform/anim/Animator.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/core/Trace.h"

namespace Kelvaran {

engine::Vector3 AIBase::KnockbackDirection(bool fromLeft, KNOUCKBACK type) {
  switch (type) {
    case NORMAL:
    case CRUSH:
      return fromLeft ? engine::Vector3(-1, 0, 0) : engine::Vector3(1, 0, 0);
    case FLY_CROSS:
      // The left-side vector is not normalised; the right-side one is, so the two fly at different speeds.
      return fromLeft ? engine::Vector3(-0.5f, 0.5f, 0) : engine::Vector3(0.5f, 0.2f, 0).normalized();
  }
  return engine::Vector3::zero();
}

void AIBase::Awake() {
  // The call is virtual, so the event reaches the override of the enemy's kind, such as the
  // archer's shot.
  OnAnimationEvent("OnAttackHitPoint", [this] { OnAttackHitPoint(); });
  OnAnimationEvent("CheckWinAnimation", [this] { CheckWinAnimation(); });
  OnAnimationEvent("DestroyParent", [this] { DestroyParent(); });
}

void AIBase::Start() { EnsureSetUp(); }

void AIBase::EnsureSetUp() {
  if (setUp_) return;
  // Raised before SetUp runs, so a SetUp that calls Root() does not recurse back into it.
  setUp_ = true;
  SetUp();
}

void AIBase::SetUp() {
  hero = RuntimeGameobject::Instance().hero;
  parentTransform = transform().parent();
  animator = GetComponent<engine::Animator>();
}

engine::Transform& AIBase::Root() {
  EnsureSetUp();
  // An enemy built without a root moves itself.
  return parentTransform ? *parentTransform : transform();
}

bool AIBase::HeroIs(int heroStatus) const { return hero && static_cast<int>(hero->status) == heroStatus; }

void AIBase::PlayState(const char* state) {
  if (animator) animator->Play(state);
}


bool AIBase::FreezeIfHeroDead() {
  // The enemy that landed a hit is exempt, since its animator must keep running for the win
  // animation.
  if (!HeroIs(Hero::DEAD) || didSuccessAttack) return false;
  if (animator) animator->SetEnabled(false);
  HideCue();
  return true;
}

void AIBase::CueWhileInReach() {
  // Measures the hero's reach, not this enemy's attackRange, so the cue can light up while the
  // enemy is still walking.
  if (DistanceToHero() < Hero::ATTACK_RANGE) ShowCue();
}

void AIBase::ShowCue() {
  if (!attackCue || attackCue->IsShowing() || bDie || attackOver_) return;
  attackCue->Show();
  if (engine::Trace::IsOpen())
    engine::Trace::Event("attack_cue", {{"id", traceId}, {"distance", DistanceToHero()}});
}

void AIBase::HideCue() {
  if (attackCue) attackCue->Hide();
}

void AIBase::EndAttack() {
  attackOver_ = true;
  HideCue();
}

void AIBase::KnockBack() {
  if (knockedBack_ || bDie) return;
  knockedBack_ = true;
  // Closing the attack also makes OnAttackHitPoint ignore a late event from the same animation.
  EndAttack();
  engine::Trace::Event("knocked_back", {{"id", traceId}});
}

bool AIBase::TickKnockedBack() {
  if (!knockedBack_) return false;
  TickDeadTime();
  // Four times the walking speed, away from the hero: at speed 1 a 0.02 s frame moves it 0.08,
  // about 6 units over the 1.5 s before removal.
  Root().Translate(KnockbackDirection(left, NORMAL) * (speed * engine::Time::deltaTime() * 4.0f));
  return true;
}

void AIBase::CancelWindup() {
  if (!didAttack || attackOver_ || bDie) return;
  // didAttack stays true, so Update does not start a second attack; the enemy stands idle.
  EndAttack();
  PlayState("idle");
}

void AIBase::TickDeadTime() {
  elapseDeadTime += engine::Time::deltaTime();
  if (elapseDeadTime > DEAD_REMOVE_TIME) engine::Destroy(&Root().gameObject());
}

void AIBase::Update() {
  EnsureSetUp();
  // Asked before the death branch, so an enemy already dying freezes in place as well and its
  // removal time stops counting.
  if (FreezeIfHeroDead()) return;
  if (bDie) {
    TickDeadTime();
    Root().Translate(KnockbackDirection(left, knoubackType) * (speed * engine::Time::deltaTime() * 4.0f));
    return;
  }
  // The one that struck the last life stays for its win.
  if (didSuccessAttack && !HeroIs(Hero::DEAD)) KnockBack();
  if (TickKnockedBack()) return;
  // With a range of 1, an enemy at x = -1.2 walks on and one at -1.0 attacks. After that didAttack
  // keeps it standing.
  if (DistanceToHero() > attackRange) {
    MoveToTarget(true);
  } else if (!didAttack) {
    OnAttack();
  }
  CueWhileInReach();
}

void AIBase::MoveToTarget(bool ignoreY) {
  if (bDie) return;
  engine::Transform& root = Root();
  engine::Vector3 direction;
  if (ignoreY) {
    direction = left ? engine::Vector3(1, 0, 0) : engine::Vector3(-1, 0, 0);
  } else {
    // Without a hero the target is the origin, where the hero would stand.
    const engine::Vector3 target = hero ? hero->Position() : engine::Vector3::zero();
    direction = (target - root.position()).normalized();
  }
  root.Translate(direction * (speed * engine::Time::deltaTime()));
}

float AIBase::DistanceToHero() const {
  // Root() is not const and may trigger the set-up, so the root is looked up directly; before
  // set-up this measures the enemy's own transform.
  const engine::Transform* root = parentTransform ? parentTransform.get() : &transform();
  return std::fabs(root->position().x);
}

void AIBase::BeginAttack() {
  EnsureSetUp();
  // Set even while the hero is raging, so the single attack is used up although no animation
  // plays.
  didAttack = true;
  if (!HeroIs(Hero::RAGING)) PlayState("attack");
}

void AIBase::OnAttack() {
  BeginAttack();
  // An attack spent during the special skill is never played, so it never lands and shows no cue.
  if (HeroIs(Hero::RAGING)) EndAttack();
}

void AIBase::OnAttackHitPoint() {
  EnsureSetUp();
  // The animation may still raise its event after the enemy was killed or its attack cancelled;
  // such a hit is dropped.
  if (bDie || attackOver_) return;
  EndAttack();
  // Set before the hero is hurt. On a later Update it decides between staying for the win, if the
  // hero died, and being thrown back, if not.
  didSuccessAttack = true;
  if (hero) hero->OnDead(heroDeadAnimationName, left, emitSequenceLog, kind);
  // Only the bomber itself explodes; kinds derived from it would not.
  if (typeid(*this) == typeid(AIBomber)) SpawnBombEffect();
}

void AIBase::SpawnBombEffect() {
  PrefebsController* prefebs = RuntimeGameobject::Instance().prefebsController.get();
  if (prefebs && prefebs->bomeEffect)
    ReducedMotion::ToneFlash(engine::Instantiate(*prefebs->bomeEffect, transform().position(), engine::Quaternion::identity()));
}

void AIBase::CheckWinAnimation() {
  if (didSuccessAttack) PlayState("win");
}

void AIBase::DestroyParent() { engine::Destroy(&Root().gameObject()); }

void AIBase::OnDead() {
  EnsureSetUp();
  if (bDie) return;
  bDie = true;
  HideCue();
  // Read once, before the score changes, so the trace and the explosion agree on how the enemy
  // died.
  const bool bySkill = HeroIs(Hero::RAGING);
  GameController* game = RuntimeGameobject::Instance().gameController.get();
  if (game) game->SetScore(game->Score() + 1);
  if (engine::Trace::IsOpen())
    engine::Trace::Event("kill", {{"id", traceId},
                                  {"by", bySkill ? "skill" : "strike"},
                                  {"score", game ? game->Score() : 0}});
  if (KillFeedback* feedback = RuntimeGameobject::Instance().killFeedback.get()) feedback->OnKill(Root().position(), game ? game->Score() : 0);
  PlayState(knoubackType == FLY_CROSS ? "dead02" : "dead00");
  if (bySkill) SpawnBombEffect();
  // An integer draw in 0..99, so a whole-number probability p drops with exactly p percent chance.
  const int r = engine::Random::Range(0, 100);
  // At a probability of 25 the draws 0 to 24 drop a coin; 0 never does and 100 always does. The
  // number is drawn even when there is no game controller to drop the coin.
  if (coinDropProbability > static_cast<float>(r) && game) game->DropCoin(transform().position(), "drop");
}

}  // namespace Kelvaran
