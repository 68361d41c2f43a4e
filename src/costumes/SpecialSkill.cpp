/*
 * Runs one scripted skill at a time as a coroutine on the costume's object. OnStartSkill cancels a
 * leftover run before it starts ProcessSkill, whose steps reach the hero through Hit, the spawn
 * delay through Pause and the hero's proxy through End. They share routine_: StopSkill cancels by
 * it and IsRunning asks the scheduler about it.
 */
#include "costumes/SpecialSkill.h"

#include "battle/EmitController.h"
#include "battle/Extensions.h"
#include "battle/Hero.h"
#include "battle/HeroProxy.h"
#include "game/RuntimeGameobject.h"
#include "platform/anim/Animator.h"
#include "platform/core/Transform.h"

namespace Kelvaran {

void SpecialSkill::Start() { SetUp(); }

void SpecialSkill::SetUp() {
  if (!hero) {
    // The climb starts at the parent and stops at the nearest ancestor that carries a Hero.
    for (engine::Transform* t = transform().parent(); t && !hero; t = t->parent()) hero = t->gameObject().GetComponent<Hero>();
  }
  if (!animator) animator = GetComponent<engine::Animator>();
}

void SpecialSkill::OnStartSkill() {
  // The button can be pressed in the very frame ApplyCostumeByID made this copy, before its Start ran.
  SetUp();
  StopSkill();
  Face(false);
  if (animator) Extensions::PlayDirect(*animator, SKILL_STATE);
  routine_ = StartRoutine(ProcessSkill());
}

engine::Routine SpecialSkill::ProcessSkill() {
  co_await engine::Seconds(0.8f);
  co_await engine::Seconds(1.0333333f);
  co_await engine::NextFrame{};
}

void SpecialSkill::StopSkill() {
  if (routine_) StopRoutine(routine_);
  routine_ = {};
  if (effectObject) effectObject->SetActive(false);
}

bool SpecialSkill::IsRunning() const { return routine_ && engine::Scheduler::IsAlive(routine_); }

void SpecialSkill::Hit(GameController::DIRECTION direction) {
  if (hero) hero->OnRageAttackDirectionHitPoint(direction);
}

void SpecialSkill::Pause(float seconds) {
  if (EmitController* emitter = RuntimeGameobject::Instance().emitController.get()) emitter->emitDelay = seconds;
}

void SpecialSkill::Face(bool left) {
  transform().SetLocalRotation(left ? engine::Quaternion::Euler(0, 180, 0) : engine::Quaternion::identity());
}

void SpecialSkill::End() {
  // Cleared before the proxy is called, so IsRunning already answers false inside OnEndRageAttack,
  // although the coroutine that called End has not returned yet.
  routine_ = {};
  if (HeroProxy* proxy = GetComponent<HeroProxy>()) proxy->OnEndRageAttack();
}

}  // namespace Kelvaran
