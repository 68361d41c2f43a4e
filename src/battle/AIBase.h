// The behaviour every enemy kind shares: approach the hero on its side, attack once in range, stand,
// and when killed fly off and vanish after 1.5 s. The kinds override what differs.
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
  // The wind-up cue (template); an enemy built without one shows none.
  engine::Ref<AttackCue> attackCue;
  // Seconds of approach before its attack at which the cue starts (template); 0 starts it with the
  // attack. A kind whose attack is a dash or a jump that lands soon after it starts needs a lead.
  float cueLead = 0;

  // Starts dying: one point of score (rage too when a strike killed it), death animation, maybe a coin.
  // A second call on a dying enemy does nothing.
  virtual void OnDead();
  // Starts the one attack.
  virtual void OnAttack();
  // Raised by the attack animation: hurts the hero.
  virtual void OnAttackHitPoint();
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
  // Shows the cue once the approach is within cueLead seconds of the attack range.
  void CueApproach();
  void ShowCue();
  void HideCue();

 private:
  bool setUp_ = false;
};

}  // namespace Kelvaran
