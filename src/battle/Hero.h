// The player character at the world origin: strikes one enemy per tap, loses lives with a shield of
// invincibility after each, dies, and starts the special skill. Its look is the worn costume's avatar,
// whose animation events reach it through HeroProxy.
//
// Sits on the object that carries the hero's trigger body (tag "Hero"): contacts with arrows, eagles and
// moles hurt it.
#pragma once
#include <string>

#include "battle/GameController.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Scene.h"

namespace engine {
class Animator;
}

namespace Kelvaran {

class CostumeInfo;
class SpecialSkill;

class Hero : public engine::Component {
 public:
  enum Status : int { IDLE = 1, ATTACKING = 2, DEAD = 3, RAGING = 4 };

  static constexpr float ATTACK_RANGE = 1.6f;
  static constexpr float HIT_STOP_SECONDS = 0.04f;
  static constexpr float BATTLE_TIME_SCALE = 1.3f;
  static constexpr float SKILL_TIME_SCALE = 0.8f;
  static constexpr float GAME_OVER_DELAY = 0.5f;
  // Distance of the first candidate in the target search; anything this far is never struck.
  static constexpr float NO_TARGET_DISTANCE = 100.0f;

  // Input targets of the in-game screen.
  void OnLeftAttack();
  void OnRightAttack();
  void OnAttack();
  void OnAttackAutoSide();

  // Also stops a costume skill that is still running and hides the rage effect, so a restart during
  // a skill does not carry the skill into the next run.
  void Reset(bool bSpecial);
  // Wears a costume: a copy of its template's first child becomes the avatar. An unknown id or a
  // template that neither the bundle nor the scene wiring provides leaves the current look as it is.
  void ApplyCostumeByID(int id, bool bSpecialAnim);
  void ApplyUpgradeEffect();
  void PlayStartAnimation();
  // Being hit (by an enemy's attack or a contact): a life, a shield, or the death. The attacker is told by
  // its spawn trace (log) and its enemy id (kind; -1 for an attacker the emitter did not make).
  void OnDead(const std::string& deadAnimation, bool bLeft, const std::string& log, int kind = -1);
  void GameOver();
  void PlayRageAttack();
  void OnRageAttackHitPoint();
  void OnEndRageAttack();
  // A costume skill's hit: the enemies of that side die (arrows of both sides go) and the camera shakes.
  void OnRageAttackDirectionHitPoint(GameController::DIRECTION direction);
  void PlaySpecialAnimation();
  void PlayGetCoinAnimation();
  void RefreshVoiceAudioSource();
  void ReArrangeLifeHearts();
  void CreatePangEffect();
  // The nearest enemy that came from that side and is neither dying nor thrown back after its attack, in
  // range or not; null when none.
  engine::GameObject* FindNearestTarget(bool bLeft) const;
  // The same for both sides in one search.
  struct NearestTargets {
    engine::GameObject* left = nullptr;
    engine::GameObject* right = nullptr;
  };
  static NearestTargets FindNearestTargets();

  // Animation events (through HeroProxy).
  void OnFastEndAttack();
  void OnEndAttack();
  void AnimationEventStartRebirth();
  void AnimationEventEndRebirth();
  void OnInvincibilityAnimationEnd();
  void BigShakeCamera();

  // The time scale the run goes on at after a freeze (the hit-stop, a pause, the tutorial): the special
  // skill's while it runs, else the battle's.
  float RunTimeScale() const { return status == RAGING ? SKILL_TIME_SCALE : BATTLE_TIME_SCALE; }
  // The same for the registered hero; the battle's without one.
  static float CurrentRunTimeScale();

  engine::Vector3 Position() const { return engine::Vector3::zero(); }
  int Life() const { return _life; }
  void SetLife(int value);
  // The avatar is turned half a turn about the vertical axis.
  bool IsFacingLeft() const;

  engine::Ref<engine::Animator> animator;
  engine::Ref<GameController> gameController;
  const CostumeInfo* costumeInfo = nullptr;
  engine::Ref<engine::GameObject> headPostionObject;
  int attackCombo = 0;
  Status status = IDLE;
  bool bLeftDirection = true;
  bool bHunt = false;
  const engine::Template* damagePrefebs = nullptr;
  engine::Ref<engine::GameObject> avator;
  engine::Ref<engine::GameObject> heartRoot, firstHeart, secondHeart;
  engine::Ref<engine::GameObject> shieldReflectRootObject;
  engine::Ref<engine::Animator> shieldAnimator;
  bool isInvincibility = false;
  int _life = 1;
  // The hit that took the last life, as the game-over detail reports it: the attacker's spawn trace, the
  // attacker's side, the death state played and the attacker's enemy id (-1 when unknown). Empty until
  // the hero dies; Reset clears it.
  struct LethalHit {
    std::string log;
    bool bLeft = false;
    std::string deadAnimation;
    int kind = -1;
  };
  LethalHit lethalHit;

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnTriggerEnter2D(engine::Collider2D& other) override;

 private:
  engine::Routine _OnAttack();
  engine::Routine PangEffect();
  void PlayAttackAnimation();
  void PlayFailAttackAnimation();
  void TurnAvatar(bool toLeft);
  void Play(const char* state);
  void Shake(float amount, float duration);
  GameController* Game() const;
  // The costume skill on the worn avatar; null for a plain costume.
  SpecialSkill* AvatarSkill() const;
  EmitController* Emitter() const;
};

}  // namespace Kelvaran
