// Base class of the rage skill a special costume's avatar carries: a component beside the avatar's
// animator and HeroProxy that plays "cha_rageSkill", runs a routine of waits and hits aimed at a side,
// then hands the battle back through HeroProxy::OnEndRageAttack.
//
// Hero::PlayRageAttack calls OnStartSkill on the worn avatar's skill; Hero::Reset calls StopSkill, so a
// run that restarts during a skill does not carry the skill's routine into the next run.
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
  // A hook for a skill that needs to tidy up when it ends; no skill uses it yet.
  virtual void OnEndSkill() {}
  // The skill's routine, overridden by each costume's skill. The base one only waits (0.8 s, 1.0333333 s
  // and a frame) and neither hits nor hands the battle back, so an avatar must carry a concrete skill.
  virtual engine::Routine ProcessSkill();
  // Stops the running routine, if any, and hides the skill's effect.
  void StopSkill();
  bool IsRunning() const;

  // The skill's class name, as the trace names it.
  virtual std::string_view Name() const { return "SpecialSkill"; }

  engine::Ref<Hero> hero;
  engine::Ref<engine::Animator> animator;
  // The avatar's skill effect drawing (animated by "cha_rageSkill"); none when the avatar has none.
  engine::Ref<engine::GameObject> effectObject;

  static constexpr const char* SKILL_STATE = "cha_rageSkill";

 protected:
  // Fills hero (among the parents) and animator (on this object).
  void Start() override;
  bool WantsUpdate() const override { return false; }

  // The building blocks of a skill's routine: a hit on a side, the emitter's pause, a turn, and the end.
  void Hit(GameController::DIRECTION direction);
  static void Pause(float seconds);
  void Face(bool left);
  void End();

 private:
  void SetUp();
  engine::RoutineHandle routine_;
};

}  // namespace Kelvaran
