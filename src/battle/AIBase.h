// The behaviour every enemy kind shares: approach the hero on its side, attack once in range, stand,
// and when killed fly off and vanish after 1.5 s; an attacker whose hit the hero survives is thrown back
// the same way, without a point. The kinds override what differs.
//
// Sits on the object inside the enemy's root (tagged "Enemy") that also carries the kind's animator and
// trigger body; movement moves the root and removal destroys it. Animation events handled:
// "OnAttackHitPoint", "CheckWinAnimation", "DestroyParent".
#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace engine {
class Animator;
}

namespace Kelvaran {

class AttackCue;
class Hero;

class AIBase : public engine::Component {
 public:
  enum KNOUCKBACK : int { NORMAL = 0, CRUSH = 1, FLY_CROSS = 2 };

  // Seconds of game time a dead enemy stays before its root is destroyed.
  static constexpr float DEAD_REMOVE_TIME = 1.5f;
  // The flight direction of a dead enemy by side and knock-back; zero for an unknown knock-back.
  static engine::Vector3 KnockbackDirection(bool fromLeft, KNOUCKBACK type);

  KNOUCKBACK knoubackType = NORMAL;
  float attackRange = 1.0f;
  float speed = 1.0f;
  float coinDropProbability = 0;
  std::string emitSequenceLog;
  // The enemy id the emitter spawned this enemy as (0 soldier to 5 miner); -1 for one it did not make.
  int kind = -1;
  bool didSuccessAttack = false;
  float elapseDeadTime = 0;
  engine::Ref<engine::Animator> animator;
  engine::Ref<Hero> hero;
  engine::Ref<engine::Transform> parentTransform;
  bool didAttack = false;
  bool bDie = false;
  bool left = true;
  std::string heroDeadAnimationName;
  // Run-local number given by the emitter; names this enemy in the trace.
  int traceId = 0;
  // The attack cue (template); an enemy built without one shows none. It shows from the first frame a
  // strike would reach this enemy until its attack is over, so it always means "strike now".
  engine::Ref<AttackCue> attackCue;

  // Starts dying: one point of score (rage too when a strike killed it), death animation, maybe a coin.
  // A second call on a dying enemy does nothing.
  virtual void OnDead();
  // Starts the one attack.
  virtual void OnAttack();
  // Raised by the attack animation: hurts the hero.
  virtual void OnAttackHitPoint();
  // The special skill has started: an attack begun but not yet landed is dropped, as one begun during
  // the skill is. A dive or a jump already in the air goes on.
  virtual void CancelWindup();
  // Whether the hero's strike may choose it: alive and not thrown back after its attack.
  bool Strikable() const { return !bDie && !knockedBack_; }
  void CheckWinAnimation();
  void DestroyParent();
  // One frame of approach toward the hero; along x only when ignoreY.
  void MoveToTarget(bool ignoreY);
  // Absolute x of the root: the hero stands at the origin.
  float DistanceToHero() const;

 protected:
  void Awake() override;
  void Start() override;
  // The per-frame step.
  void Update() override;

  // The set-up: hero, root and animator. Runs once, before the first frame or at the first call that
  // needs it, so that an enemy struck or killed in the frame it was spawned behaves the same.
  virtual void SetUp();
  void EnsureSetUp();
  engine::Transform& Root();
  // True when the hero has died and this enemy took no part: it freezes (animator off) and returns true.
  bool FreezeIfHeroDead();
  // Counts the dying time and destroys the root once it is over.
  void TickDeadTime();
  bool HeroIs(int heroStatus) const;
  void PlayState(const char* state);
  // The bomb explosion at this enemy (bomber hits and kills by the special skill).
  void SpawnBombEffect();
  // Marks the one attack as started and plays it, unless the skill runs.
  void BeginAttack();
  // Shows the cue while a strike would reach it and its attack is still to come.
  void CueWhileInReach();
  void ShowCue();
  void HideCue();
  // Its attack has landed (or was dropped): the cue goes out for good.
  void EndAttack();
  bool AttackOver() const { return attackOver_; }
  // After a hit the hero survived, the shield throws the attacker back: it leaves the target choice,
  // flies off and is removed like a dead one, without score, so the next tap finds the next attacker.
  virtual void KnockBack();
  bool KnockedBack() const { return knockedBack_; }
  // One frame of the flight after a knock-back; true while it lasts.
  bool TickKnockedBack();

 private:
  bool setUp_ = false;
  bool attackOver_ = false;
  bool knockedBack_ = false;
};

}  // namespace Kelvaran
