// Base of the costume skills (CopSpecialSkill, JangoSpecialSkill, ...), added to Hero::avator by
// CostumeSkills for costumes whose bSpecial is set. Hero::PlayRageAttack hands the skill button's press
// here; each subclass scripts its own ProcessSkill coroutine out of Hit, Pause and Face, and gives the
// hero back with End (HeroProxy::OnEndRageAttack), which is what takes him out of RAGING.
//
// Hero::Reset calls StopSkill: a Restart from the pause panel must not carry a half-played skill into the
// next run.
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
  // Always begins unturned (facing right), whatever side the hero last struck, then runs ProcessSkill.
  virtual void OnStartSkill();
  // An empty hook kept for subclasses; no caller today.
  virtual void OnEndSkill() {}
  // The subclasses replace it. The base version only idles (0.8 s, 1.0333333 s, a frame) and never calls
  // End, which would leave the hero RAGING: CostumeSkills therefore adds subclasses only.
  virtual engine::Routine ProcessSkill();
  // Cancels the coroutine, if one runs, and hides effectObject.
  void StopSkill();
  bool IsRunning() const;

  // Written as "skill" in the skill_hit and skill_end trace events.
  virtual std::string_view Name() const { return "SpecialSkill"; }

  engine::Ref<Hero> hero;
  engine::Ref<engine::Animator> animator;
  // Shown by the "cha_rageSkill" clip at each hit; null for a costume without one.
  engine::Ref<engine::GameObject> effectObject;

  static constexpr const char* SKILL_STATE = "cha_rageSkill";

 protected:
  // Fills hero (from an ancestor) and animator (from this object) when the builder left them empty.
  void Start() override;
  bool WantsUpdate() const override { return false; }

  // The steps a ProcessSkill is scripted with: strike a side (Hero::OnRageAttackDirectionHitPoint), hold
  // the next spawn back (EmitController::emitDelay), turn, and hand the hero back.
  void Hit(GameController::DIRECTION direction);
  static void Pause(float seconds);
  void Face(bool left);
  void End();

 private:
  void SetUp();
  engine::RoutineHandle routine_;
};

}  // namespace Kelvaran
