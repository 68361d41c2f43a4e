/*
 * Runs the player's figure, with one status field deciding what it may do. A strike starts only
 * from IDLE, takes the nearest strikable enemy on its side, and blocks further strikes until
 * OnFastEndAttack or OnEndAttack sets IDLE again. Hits come in through the trigger callback and go
 * to OnDead, which takes a life and then either raises the shield or ends the run after a delay.
 * PlayRageAttack sets RAGING and the skill's time scale, and OnEndRageAttack has to follow to undo
 * both. ApplyCostumeByID replaces the avatar, and with it the animator and the skill the other
 * methods use.
 */
#include "battle/Hero.h"

#include <cmath>

#include "battle/AIBase.h"
#include "battle/AIBomber.h"
#include "battle/AIEagle.h"
#include "battle/AIMole.h"
#include "battle/Background.h"
#include "battle/BattleScreens.h"
#include "battle/CameraShake.h"
#include "battle/EmitController.h"
#include "battle/EnemyRoster.h"
#include "battle/Extensions.h"
#include "battle/HeroProxy.h"
#include "battle/KillFeedback.h"
#include "battle/PrefebsController.h"
#include "battle/Projectile.h"
#include "battle/ReducedMotion.h"
#include "battle/StrikeMarker.h"
#include "battle/Tags.h"
#include "costumes/CostumeInfo.h"
#include "costumes/CostumeInfoParser.h"
#include "costumes/SpecialSkill.h"
#include "data/AssetBundleCenter.h"
#include "data/GameProperty.h"
#include "game/RuntimeGameobject.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/core/Debug.h"
#include "platform/core/Input.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/core/Trace.h"
#include "platform/media/AudioSource.h"
#include "platform/media/SpriteRenderer.h"
#include "platform/physics/Collider2D.h"
#include "platform/services/Application.h"
#include "platform/ui/Button.h"
#include "progression/UpgradeInfoParser.h"
#include "services/AudioController.h"
#include "services/GACenter.h"

namespace Kelvaran {
namespace {

const engine::Vector3 kHeartsForThree(-0.5f, 4.59f, 0);
const engine::Vector3 kHeartsForTwo(0, 4.59f, 0);

// A heart that broke holds the last pose of its break (shrunk and transparent); shown for a life again,
// it goes back to its animator's resting state.
void ShowWholeHeart(const engine::Ref<engine::GameObject>& heart) {
  if (!heart) return;
  heart->SetActive(true);
  engine::Animator* animator = heart->GetComponentInChildren<engine::Animator>();
  const engine::AnimatorController* controller = animator ? animator->controller() : nullptr;
  // The default state is an index into the list, so an empty list has to leave before it is used.
  if (!controller || controller->states().empty()) return;
  const std::string& rest = controller->states()[static_cast<size_t>(controller->defaultState())].clip.name;
  if (!animator->IsInState(rest)) animator->Play(rest);
}
}  // namespace

// ---- set-up -------------------------------------------------------------------------------------------

void Hero::Awake() {
  RuntimeGameobject::Instance().hero = this;
  // Through the registry, so the profile never calls into a destroyed hero.
  GameProperty::Instance().refreshVoiceAudioSource = [] {
    if (Hero* hero = RuntimeGameobject::Instance().hero.get()) hero->RefreshVoiceAudioSource();
  };
}

void Hero::Start() {
  status = IDLE;
  ApplyCostumeByID(GameProperty::Instance().GetCostumeID(), false);
}

void Hero::Update() {
  if (!engine::Application::isDevelopmentBuild()) return;
  if (engine::Input::GetKeyDown(engine::KeyCode::A)) OnLeftAttack();
  if (engine::Input::GetKeyDown(engine::KeyCode::L)) OnRightAttack();
}

GameController* Hero::Game() const { return gameController.get(); }

EmitController* Hero::Emitter() const { return RuntimeGameobject::Instance().emitController.get(); }

void Hero::Play(const char* state) {
  if (animator) Extensions::PlayDirect(*animator, state);
}


void Hero::Shake(float amount, float duration) {
  Background* background = RuntimeGameobject::Instance().background.get();
  if (background && background->backgroundShake) background->backgroundShake->ShakeCamera(amount, duration);
}

void Hero::TurnAvatar(bool toLeft) {
  if (avator)
    avator->transform().SetLocalRotation(toLeft ? engine::Quaternion::Euler(0, 180, 0) : engine::Quaternion::identity());
}

float Hero::CurrentRunTimeScale() {
  const Hero* hero = RuntimeGameobject::Instance().hero.get();
  // With no hero in the registry the normal battle pace is the answer.
  return hero ? hero->RunTimeScale() : BATTLE_TIME_SCALE;
}

// TurnAvatar sets either a half turn about y, whose quaternion has a y of 1, or the identity,
// whose y is 0. Any other way of turning the avatar would have to keep to these two for this test
// to hold.
bool Hero::IsFacingLeft() const { return avator && avator->transform().localRotation().y != 0.0f; }

// ---- strikes ------------------------------------------------------------------------------------------

void Hero::OnLeftAttack() {
  bLeftDirection = true;
  StartRoutine(_OnAttack());
}

void Hero::OnRightAttack() {
  bLeftDirection = false;
  StartRoutine(_OnAttack());
}

void Hero::OnAttack() { StartRoutine(_OnAttack()); }

void Hero::OnAttackAutoSide() { StartRoutine(_OnAttack()); }

engine::Routine Hero::_OnAttack() {
  // Dropped, not queued, while another strike, the skill or the death is under way.
  if (status != IDLE) co_return;
  // Nothing is awaited between the check above and this line, so two strikes cannot both get past
  // the check.
  status = ATTACKING;
  // Cleared for each strike, because OnFastEndAttack goes by it and would otherwise act on the
  // result of the last one.
  bHunt = false;
  const bool side = bLeftDirection;
  const char* sideName = side ? "left" : "right";
  TurnAvatar(side);
  engine::GameObject* target = FindNearestTarget(side);
  if (!target) {
    // A swing at an empty side: no flip and no hit-stop.
    AudioController::Play(&AudioController::heroAttack);
    PlayFailAttackAnimation();
    if (engine::Trace::IsOpen())
      engine::Trace::Event("strike", {{"side", sideName}, {"result", "miss"}, {"distance", nullptr}});
    if (KillFeedback* feedback = RuntimeGameobject::Instance().killFeedback.get()) feedback->OnMiss();
    co_return;
  }
  // The target comes from EnemyRoster, which lists only objects with an AIBase found by this same
  // lookup, so the pointer is used below without a test.
  AIBase* enemy = target->GetComponentInChildren<AIBase>();
  // Chosen by the target before the range is known, so a bomber that is too far away gets the
  // second sound too.
  AudioController::Play(target->GetComponentInChildren<AIBomber>() ? &AudioController::heroAttackLv2
                                                                   : &AudioController::heroAttack);
  const engine::Vector3 targetPosition = target->transform().position();
  // Measured from x 0, not from the hero's transform, and height plays no part: an enemy at x -1.5
  // is 1.5 away.
  const float distance = std::fabs(targetPosition.x);
  // Strictly less, so a target exactly at ATTACK_RANGE is a miss.
  if (distance < ATTACK_RANGE) {
    bHunt = true;
    if (damagePrefebs)
      ReducedMotion::ToneFlash(engine::Instantiate(*damagePrefebs, targetPosition, engine::Quaternion::identity()));
  }
  if (engine::Trace::IsOpen())
    engine::Trace::Event("strike", {{"side", sideName}, {"result", bHunt ? "hit" : "miss"}, {"distance", distance}});
  if (bHunt) {
    // Has to run before the enemy is touched: it draws the attackCombo that becomes the enemy's
    // knoubackType, and it reads the score that the kill is about to raise.
    PlayAttackAnimation();
    Shake(6.5f, 0.01f);
    if (KillFeedback* feedback = RuntimeGameobject::Instance().killFeedback.get()) feedback->OnHit(targetPosition);
    enemy->knoubackType = static_cast<AIBase::KNOUCKBACK>(attackCombo);
    enemy->OnDead();
  } else {
    PlayFailAttackAnimation();
    attackCombo = 0;
    if (KillFeedback* feedback = RuntimeGameobject::Instance().killFeedback.get()) feedback->OnMiss();
    // Shown only when there is an enemy beyond reach; an empty side has returned earlier without
    // it.
    if (StrikeMarker* marker = RuntimeGameobject::Instance().strikeMarker.get()) marker->ShowTooFar(side);
  }
  // A strike without a side goes the other way next time.
  bLeftDirection = !bLeftDirection;
  engine::Time::SetTimeScale(0);
  // Waits in real time, because a wait in game time would never end while the time scale is 0.
  // Hits and strikes that fall short both come through here.
  co_await engine::RealSeconds(HIT_STOP_SECONDS);
  // A pause or the tutorial opened meanwhile keeps the run frozen: its closing sets the pace. A skill
  // started meanwhile (the skill button is taken during the hit-stop) keeps its own time scale.
  if (const BattleScreens* screens = GameController::Screens(); screens && screens->IsRunFrozen()) co_return;
  engine::Time::SetTimeScale(RunTimeScale());
}

void Hero::PlayAttackAnimation() {
  attackCombo = engine::Random::Range(0, 3);
  // Chosen before the kill adds to the score: the strike that makes every fifth kill shows the big one.
  const GameController* game = Game();
  const int nextScore = (game ? game->Score() : 0) + 1;
  // At a score of 4 the next kill makes 5, which divides by 5, so the big animation plays; at 5
  // the next makes 6 and a normal one plays. Without a controller the score counts as 0, which
  // gives a normal one.
  if (nextScore % 5 != 0) {
    const std::string state = "cha_attack0" + std::to_string(attackCombo);
    if (animator) Extensions::PlayDirect(*animator, state);
  } else {
    Play("cha_rageattack");
  }
}

void Hero::PlayFailAttackAnimation() {
  Play("cha_fail_attack");
  AudioController::Play(&AudioController::heroAttackFail);
}

engine::GameObject* Hero::FindNearestTarget(bool bLeft) const {
  const NearestTargets nearest = FindNearestTargets();
  return bLeft ? nearest.left : nearest.right;
}

Hero::NearestTargets Hero::FindNearestTargets() {
  NearestTargets nearest;
  // Slot 0 is the left side and slot 1 the right. An enemy counts only when it is nearer than
  // NO_TARGET_DISTANCE.
  float bestDistance[2] = {NO_TARGET_DISTANCE, NO_TARGET_DISTANCE};
  for (const auto& [candidate, enemy] : EnemyRoster::Live()) {
    // An enemy that cannot be struck must not hide a farther one that can.
    if (!enemy->Strikable()) continue;
    const float distance = std::fabs(candidate->transform().position().x);
    // Strictly smaller: of two at the same distance the earlier one in the tag search stays.
    float& best = bestDistance[enemy->left ? 0 : 1];
    // The reference writes into the slot of the enemy's own side, so one pass answers for both. Of
    // left enemies at x -3 and then -2 the second wins, whatever stands on the right.
    if (distance < best) {
      best = distance;
      (enemy->left ? nearest.left : nearest.right) = candidate;
    }
  }
  return nearest;
}

void Hero::OnFastEndAttack() {
  // After a hit the next strike may start from here. After a miss the hero stays ATTACKING until
  // OnEndAttack.
  if (bHunt) status = IDLE;
}

void Hero::OnEndAttack() { status = IDLE; }

// ---- lives --------------------------------------------------------------------------------------------

void Hero::SetLife(int value) {
  _life = value;
  ReArrangeLifeHearts();
}

void Hero::ReArrangeLifeHearts() {
  SetActive(heartRoot, true);
  // The hearts stand for the lives beyond the last one: 3 lives show two hearts, 2 show one, and 1
  // or fewer show none. A count above 3 matches no branch and leaves the hearts as they are.
  if (_life == 3) {
    if (heartRoot) heartRoot->transform().SetLocalPosition(kHeartsForThree);
    ShowWholeHeart(firstHeart);
    ShowWholeHeart(secondHeart);
  } else if (_life == 2) {
    if (heartRoot) heartRoot->transform().SetLocalPosition(kHeartsForTwo);
    ShowWholeHeart(firstHeart);
    SetActive(secondHeart, false);
  } else if (_life <= 1) {
    SetActive(firstHeart, false);
    SetActive(secondHeart, false);
  }
}

// Takes one life for a hit. While lives remain, the shield goes up and further hits are ignored
// until the invincibility ends. With 2 lives, the first hit leaves 1 and raises the shield, and
// the next one that counts leaves 0 and kills.
void Hero::OnDead(const std::string& deadAnimation, bool bLeft, const std::string& log, int kind) {
  if (isInvincibility) return;
  _life -= 1;
  ReArrangeLifeHearts();
  engine::Trace::Event("hero_hit", {{"lives", _life}, {"attacker", log}});
  // Tests for 0 or less because a hit spared during the skill leaves the count at 0, and the next
  // one takes it to -1.
  if (_life <= 0) {
    OnInvincibilityAnimationEnd();
    SetActive(shieldReflectRootObject, false);
    // A lethal hit during the skill does not kill; the next hit after it does.
    if (status == DEAD || status == RAGING) return;
    TurnAvatar(bLeft);
    if (BattleScreens* screens = GameController::Screens()) screens->DisableRageAttackButton();
    status = DEAD;
    if (KillFeedback* feedback = RuntimeGameobject::Instance().killFeedback.get()) feedback->ResetCombo();
    // Keeps what killed the hero until the next Reset clears it.
    lethalHit = {log, bLeft, deadAnimation, kind};
    if (animator) animator->Play(deadAnimation);
    // The delay leaves time for the death animation. Strikes are dropped meanwhile, since the
    // status is DEAD and not IDLE.
    Invoke([this] { GameOver(); }, GAME_OVER_DELAY);
    GACenter::Instance().LogEventWithParams(
        GACenter::CATEGORY::GAME, "gameover_detail",
        {GACenter::Parameter::Int("waveVer", GameProperty::Instance().GetWaveVersion()),
         GACenter::Parameter::String("log", log)});
    AudioController::Play(&AudioController::heroDead);
    return;
  }
  // The heart just lost breaks.
  const engine::Ref<engine::GameObject>& broken = _life == 2 ? secondHeart : firstHeart;
  if (_life == 2 || _life == 1) {
    // ReArrangeLifeHearts has just hidden this heart, so it is shown again to play its break.
    // Going from 3 lives to 2 that is the second heart, from 2 to 1 the first.
    SetActive(broken, true);
    if (broken)
      if (auto* heartAnimator = broken->GetComponentInChildren<engine::Animator>())
        Extensions::PlayDirect(*heartAnimator, "gui_heart01");
  }
  isInvincibility = true;
  SetActive(shieldReflectRootObject, true);
  if (shieldAnimator) Extensions::PlayDirect(*shieldAnimator, "eff_sheild");
}

void Hero::GameOver() {
  if (GameController* game = Game()) game->GameOver();
}

void Hero::AnimationEventStartRebirth() { isInvincibility = true; }

void Hero::AnimationEventEndRebirth() { isInvincibility = false; }

void Hero::OnInvincibilityAnimationEnd() {
  SetActive(shieldReflectRootObject, false);
  isInvincibility = false;
}

void Hero::OnTriggerEnter2D(engine::Collider2D& other) {
  engine::GameObject& body = other.gameObject();
  if (body.CompareTag(Tags::ARROW)) {
    if (Projectile* arrow = body.GetComponent<Projectile>()) OnDead("cha_deadByAllow", arrow->bLeft, arrow->emitSequenceLog, arrow->kind);
    // Also when the shield took it.
    engine::Destroy(&body);
  } else if (body.CompareTag(Tags::EAGLE)) {
    if (AIEagle* eagle = body.GetComponent<AIEagle>()) {
      OnDead("cha_dead01", eagle->left, eagle->emitSequenceLog, eagle->kind);
      // The eagle stops even when the hero was invincible, because OnDead returns in that case
      // without telling the caller.
      eagle->stopMove = true;
    }
  } else if (body.CompareTag(Tags::MOLE)) {
    if (AIMole* mole = body.GetComponent<AIMole>()) OnDead("cha_deadBysword", mole->left, mole->emitSequenceLog, mole->kind);
  }
}

// ---- costume and run start ----------------------------------------------------------------------------

void Hero::ApplyCostumeByID(int id, bool bSpecialAnim) {
  const CostumeInfo* info = CostumeInfoParser::Instance().GetCostumeInfoByID(id);
  if (!info) {
    engine::Debug::LogWarning("no costume " + std::to_string(id) + " in the table; keeping the current look");
    return;
  }
  const engine::Template* tmpl = AssetBundleCenter::Instance().LoadAsset<engine::Template>(info->prefebsName);
  // The bundle lists the costume templates it ships; until the art lands most come from the wiring.
  if (!tmpl) tmpl = engine::Templates::Find(info->prefebsName);
  if (!tmpl) {
    engine::Debug::LogWarning("no template \"" + info->prefebsName + "\" for costume " + std::to_string(id));
    return;
  }
  // The shield hangs under the avatar that is about to be destroyed and would go with it, so it is
  // detached here and attached to the new avatar at the end.
  if (shieldReflectRootObject) shieldReflectRootObject->transform().SetParent(nullptr);
  engine::GameObject& copy = engine::Instantiate(*tmpl);
  if (copy.transform().childCount() == 0) {
    engine::Debug::LogError("costume template \"" + info->prefebsName + "\" has no avatar child");
    engine::Destroy(&copy);
    return;
  }
  // Only this first child is kept. It moves under the hero below, and that has to happen before
  // the rest of the copy is destroyed.
  engine::GameObject& avatar = copy.transform().GetChild(0)->gameObject();
  if (avator) engine::Destroy(avator.get());
  // Stands in for a sorting group: the avatar's sprites draw in the hero's layer.
  for (auto* renderer : avatar.GetComponentsInChildren<engine::SpriteRenderer>(true)) renderer->sortingLayerName = "Hero";
  avatar.transform().SetParent(&transform(), false);
  if (!avatar.GetComponent<HeroProxy>()) avatar.AddComponent<HeroProxy>();
  if (auto* voice = avatar.GetComponent<engine::AudioSource>()) voice->playOnAwake = GameProperty::Instance().GetSoundOn();
  avator = &avatar;
  // An animator on the avatar itself is preferred; failing that, one among its children is taken.
  animator = avatar.GetComponent<engine::Animator>();
  if (!animator) animator = avatar.GetComponentInChildren<engine::Animator>(true);
  Reset(bSpecialAnim);
  engine::Destroy(&copy);
  if (animator) animator->SetEnabled(true);
  // Set after Reset, which still fills the lives from the previous costume's record; the next line
  // then puts in the new costume's number.
  costumeInfo = info;
  SetLife(info->life);
  if (shieldReflectRootObject) {
    // The shield hangs under the avatar's first child, or under the avatar itself when it has no
    // children.
    engine::Transform& holder = avatar.transform().childCount() > 0 ? *avatar.transform().GetChild(0) : avatar.transform();
    shieldReflectRootObject->transform().SetParent(&holder, true);
  }
}

void Hero::Reset(bool bSpecial) {
  if (SpecialSkill* skill = AvatarSkill()) skill->StopSkill();
  if (GameController* game = Game(); game && game->rageEffectObject) game->rageEffectObject->SetActive(false);
  status = IDLE;
  lethalHit = {};
  if (animator) animator->Play(bSpecial ? "cha_special" : "cha_stand00");
  // Refills the lives, so a restart and a second chance both begin with the costume's full number.
  // Before the first costume is applied there is no record and the count is left alone.
  if (costumeInfo) SetLife(costumeInfo->life);
}

void Hero::ApplyUpgradeEffect() {
  if (!animator) return;
  const UpgradeInfoParser& upgrades = UpgradeInfoParser::Instance();
  // The speeds are parameters of the current avatar's animator, so after a costume change they
  // have to be set again. A type with no current upgrade leaves its parameter as it is.
  if (const UpgradeInfo* speed = upgrades.GetCurrentUpgradeInfoBytype(UpgradeInfo::ATTACK_SPEED))
    animator->SetFloat("attackSpeed", speed->affectValue);
  if (const UpgradeInfo* dex = upgrades.GetCurrentUpgradeInfoBytype(UpgradeInfo::DEX))
    animator->SetFloat("failAttackSpeed", dex->affectValue);
  engine::Trace::Event("upgrade_effect", {{"attackSpeed", animator->GetFloat("attackSpeed")},
                                          {"failAttackSpeed", animator->GetFloat("failAttackSpeed")}});
}

void Hero::PlayStartAnimation() {
  if (animator) animator->Play("cha_start");
  ApplyUpgradeEffect();
  if (GameController* game = Game()) game->PlayLetsCrush();
  if (engine::Transform* comeon = transform().Find("cha_franky/eff_comeon"))
    if (auto* sprite = comeon->gameObject().GetComponent<engine::SpriteRenderer>()) sprite->flipX = IsFacingLeft();
}

void Hero::PlaySpecialAnimation() {
  if (animator) animator->Play("cha_special");
}

void Hero::PlayGetCoinAnimation() {
  if (animator) animator->Play("get_coin");
}

void Hero::RefreshVoiceAudioSource() {
  if (!avator) return;
  HeroProxy* proxy = avator->GetComponentInChildren<HeroProxy>(true);
  if (!proxy) return;
  // Changes only whether the voice plays on waking; a sound already playing is not stopped here.
  if (auto* voice = proxy->gameObject().GetComponent<engine::AudioSource>())
    voice->playOnAwake = GameProperty::Instance().GetSoundOn();
}

void Hero::CreatePangEffect() { StartRoutine(PangEffect()); }

engine::Routine Hero::PangEffect() {
  PrefebsController* prefebs = RuntimeGameobject::Instance().prefebsController.get();
  if (!prefebs || !prefebs->pangEffect) co_return;
  engine::Ref<engine::GameObject> effect =
      &engine::Instantiate(*prefebs->pangEffect, transform().position(), engine::Quaternion::identity());
  co_await engine::Seconds(2.0f);
  // The object may have been destroyed during the two seconds, so the reference is tested again.
  if (effect) engine::Destroy(effect.get());
}

void Hero::BigShakeCamera() { Shake(30.5f, 0.05f); }

// ---- special skill ------------------------------------------------------------------------------------

void Hero::PlayRageAttack() {
  engine::Time::SetTimeScale(SKILL_TIME_SCALE);
  // RAGING makes _OnAttack drop strikes and keeps a lethal hit from killing. If OnEndRageAttack
  // never came, the hero would stay locked in it.
  status = RAGING;
  // A wind-up under way would land while the player cannot answer it.
  for (engine::GameObject* enemy : *engine::GameObject::LiveWithTag(Tags::ENEMY))
    if (AIBase* ai = enemy->GetComponentInChildren<AIBase>()) ai->CancelWindup();
  if (GameController* game = Game()) {
    game->missionSkillCount += 1;
    // Spends the charge at the start of the skill: 2 become 1. With the count below the capacity
    // again, SetRageScore goes back to storing rage.
    game->SetSkillActiveInventoryCount(game->SkillActiveInventoryCount() - 1);
  }
  engine::Trace::Event("skill_start", {{"special", costumeInfo && costumeInfo->bSpecial}});
  if (costumeInfo && costumeInfo->bSpecial) {
    if (SpecialSkill* skill = AvatarSkill()) {
      if (skill->effectObject) ReducedMotion::ToneFlash(*skill->effectObject);
      // From here the avatar's own skill takes over, so the plain skill's state and sound are not
      // played.
      skill->OnStartSkill();
      return;
    }
    // Without its skill a special costume fires the plain one, so the run never waits for an end that
    // cannot come.
    engine::Debug::LogWarning("costume " + std::to_string(costumeInfo->id) + " is special but its avatar has no skill");
  }
  Play("cha_rageSkill");
  AudioController::Play(&AudioController::heroRageAttack);
}

void Hero::OnRageAttackHitPoint() {
  if (GameController* game = Game()) game->DieAllEnemy();
  // Only this hit sets the emitter's delay; OnRageAttackDirectionHitPoint leaves it alone.
  if (EmitController* emitter = Emitter()) emitter->emitDelay = 2.5f;
  Shake(55.5f, 0.2f);
}

void Hero::OnRageAttackDirectionHitPoint(GameController::DIRECTION direction) {
  GameController* game = Game();
  // Every kill adds one point, so the score tells how many this hit took.
  const int before = game ? game->Score() : 0;
  if (game) game->DieAllEnemyByDirection(direction);
  Shake(5.5f, 0.1f);
  // Indexed by GameController::DIRECTION, so the order must match RIGHT 0, LEFT 1, BOTH 2, and a
  // new direction needs its name here.
  static constexpr const char* kDirections[] = {"right", "left", "both"};
  const SpecialSkill* skill = AvatarSkill();
  // A score of 12 before the hit and 15 after it gives 3 kills; without a controller both readings
  // are 0.
  engine::Trace::Event("skill_hit", {{"skill", skill ? std::string(skill->Name()) : std::string()},
                                     {"direction", kDirections[direction]},
                                     {"kills", (game ? game->Score() : 0) - before}});
}

SpecialSkill* Hero::AvatarSkill() const { return avator ? avator->GetComponent<SpecialSkill>() : nullptr; }

void Hero::OnEndRageAttack() {
  // Strikes are accepted again from here on.
  status = IDLE;
  engine::Time::SetTimeScale(BATTLE_TIME_SCALE);
  // The next strike without a side starts from the emitter's side, not from where the last strike
  // before the skill left it.
  if (EmitController* emitter = Emitter()) bLeftDirection = emitter->bLeft;
  if (GameController* game = Game(); game && game->rageEffectObject) game->rageEffectObject->SetActive(false);
  // The skill button, closed while the skill ran, opens again for a charge still held.
  if (BattleScreens* screens = GameController::Screens()) screens->RefreshSkillInventory();
  engine::Trace::Event("skill_end");
}

}  // namespace Kelvaran
