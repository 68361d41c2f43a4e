// SpecialSkill: the component on Hero::avator of a costume with bSpecial, beside its Animator and
// HeroProxy. OnStartSkill plays "cha_rageSkill" and starts ProcessSkill, a routine that waits, calls
// Hit(LEFT | RIGHT | BOTH) and sets the emitter's pause, and finishes with End(), which calls
// HeroProxy::OnEndRageAttack so the hero leaves RAGING.
//
// Hero::PlayRageAttack calls OnStartSkill; Hero::Reset calls StopSkill, so a Restart in the middle of a
// skill leaves no routine running into the next run.
#pragma once
#include <string_view>

#include "battle/GameController.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace engine {
class Animator;
}

namespace Kelvaran {

class Hero;

class SpecialSkill : public engine::Component {
 public:
  // Faces right, plays "cha_rageSkill" from its start and starts ProcessSkill as this component's routine.
  virtual void OnStartSkill();
  // Nothing calls it; a subclass that must tidy up at its end would override it.
  virtual void OnEndSkill() {}
  // Overridden by every concrete skill. This one waits 0.8 s, 1.0333333 s and a frame, then returns
  // without Hit or End: the hero would stay RAGING, so only subclasses are ever added (CostumeSkills).
  virtual engine::Routine ProcessSkill();
  // Stops the running routine, if any, and hides the skill's effect.
  void StopSkill();
  bool IsRunning() const;

  // The class name, written in the trace's skill events.
  virtual std::string_view Name() const { return "SpecialSkill"; }

  engine::Ref<Hero> hero;
  engine::Ref<engine::Animator> animator;
  // The effect drawing that "cha_rageSkill" shows at each hit; null when the costume has none.
  engine::Ref<engine::GameObject> effectObject;

  static constexpr const char* SKILL_STATE = "cha_rageSkill";

 protected:
  // Finds hero among the parents and animator on this object.
  void Start() override;
  bool WantsUpdate() const override { return false; }

  // What a ProcessSkill routine is made of: Hero::OnRageAttackDirectionHitPoint, EmitController::emitDelay,
  // a turn of this object, and HeroProxy::OnEndRageAttack.
  void Hit(GameController::DIRECTION direction);
  static void Pause(float seconds);
  void Face(bool left);
  void End();

 private:
  void SetUp();
  engine::RoutineHandle routine_;
};

}  // namespace Kelvaran
