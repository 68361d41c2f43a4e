/*
 * Steers a run from its start to the game over by calling the hero, the emitter and the screens,
 * which may be missing and are checked before use. A kill by a normal strike raises the score, the
 * score feeds the rage kept in GameCenter, and a full gauge becomes a skill charge. SetRageMode
 * starts the skill on the hero, whose hit points call back into the DieAllEnemy methods. GameOver
 * first makes the retry offer and shows the mission panel only when that offer has been used;
 * Update notices the panel and closes the replay.
 */
#include "battle/GameController.h"

#include <algorithm>

#include "battle/AIBase.h"
#include "battle/Background.h"
#include "battle/BattleScreens.h"
#include "battle/EmitController.h"
#include "battle/GameCenter.h"
#include "battle/Hero.h"
#include "battle/ReducedMotion.h"
#include "battle/InformText.h"
#include "battle/KillFeedback.h"
#include "battle/Tags.h"
#include "costumes/CostumeInfo.h"
#include "costumes/ItemManager.h"
#include "daily/AttendanceController.h"
#include "daily/BoostController.h"
#include "data/GameProperty.h"
#include "game/RuntimeGameobject.h"
#include "platform/anim/Animator.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Trace.h"
#include "platform/net/UntilDone.h"
#include "platform/ui/Button.h"
#include "progression/UpgradeInfoParser.h"
#include "replay/ReplayRecorder.h"
#include "platform/core/Routine.h"
#include "services/AdMobController.h"
#include "services/AdMobRewardADController.h"
#include "services/AudioController.h"
#include "services/GACenter.h"
#include "services/GooglePlayServiceController.h"

namespace Kelvaran {
namespace {

constexpr const char* kDumpSection = "battle";
constexpr int kBoostedDrop = BoostController::BOOSTED_DROP;
constexpr float kBoostedCoinScale = 2.0f;

bool BoostActive() {
  // A missing boost controller counts as no boost.
  BoostController* boost = RuntimeGameobject::Instance().boostController.get();
  return boost && boost->Boosting();
}
}  // namespace

// ---- lifecycle ----------------------------------------------------------------------------------------

void GameController::Awake() {
  RuntimeGameobject::Instance().gameController = this;
  // The callback holds a bare pointer to this controller, so the section must not outlive it;
  // OnDestroy removes it.
  engine::StateDump::Register(kDumpSection, [this] { return DumpState(); });
}

void GameController::OnDestroy() {
  // A newer controller (after a reload) owns the section by then.
  GameController* registered = RuntimeGameobject::Instance().gameController.get();
  if (!registered || registered == this) engine::StateDump::Unregister(kDumpSection);
}

void GameController::Start() {
  status = MAIN;
  AttendanceController::Instance().CheckShowingDiary();
  if (hero) hero->Reset(true);
  AdMobController::Instance().PreLoadAtWifi();
  reviewManager = std::make_unique<engine::review::ReviewManager>();
}

void GameController::Update() {
  BattleScreens* screens = Screens();
  if (screens) screens->BackButtonTick();
  // The run has ended once the mission panel shows, whichever way it was reached (this controller's
  // game over, or the retry offer declined or run out).
  const bool shown = screens && screens->IsMissionPanelShown();
  // Compares with the previous frame, so the event and EndRun come once when the panel appears and
  // not on each frame it stays open. Once the panel is hidden, the next showing counts again.
  if (shown && !missionPanelShown_) {
    engine::Trace::Event("game_over", {{"score", score}});
    ReplayRecorder::Instance().EndRun(score);
  }
  missionPanelShown_ = shown;
}

BattleScreens* GameController::Screens() { return RuntimeGameobject::Instance().battleScreens.get(); }

// ---- score, rage and charges --------------------------------------------------------------------------

void GameController::SetScore(int value) {
  score = value;
  if (BattleScreens* screens = Screens()) screens->SetScoreText(value);
  // Only kills by a normal strike feed the rage; kills by the skill and the restart's 0 do not.
  if (value > 0 && hero && hero->status == Hero::ATTACKING) SetRageScore(RageScore() + rageWeight);
}

float GameController::RageScore() const { return GameCenter::Instance().rageScore; }

int GameController::SkillInventoryCapacity() const {
  return hero && hero->costumeInfo ? hero->costumeInfo->skillInventory : 0;
}

void GameController::SetRageScore(float value) {
  // Without a hero or a costume the capacity is 0, so a count of 0 already fills it and the value
  // is ignored.
  const int capacity = SkillInventoryCapacity();
  // Rage is not banked while the charges are full.
  if (skillActiveInventoryCount >= capacity) return;
  GameCenter& center = GameCenter::Instance();
  center.rageScore = value;
  // With MAX_RAGE at 30 the limit lies at 29.7 points. At a weight of 1, 29 points give about
  // 0.967 and only move the gauge, while 30 give 1.0 and a charge.
  float progress = std::min(1.0f, center.rageScore / MAX_RAGE);
  if (progress > CHARGE_PROGRESS) {
    SetSkillActiveInventoryCount(std::min(capacity, skillActiveInventoryCount + 1));
    // What goes beyond the limit is dropped, not carried over: a step from 28 to 32 leaves 0, not
    // 2.
    center.rageScore = 0;
    progress = 0;
  }
  if (BattleScreens* screens = Screens()) screens->SetRageAttackProgress(progress);
}

void GameController::SetSkillActiveInventoryCount(int value) {
  skillActiveInventoryCount = value;
  if (BattleScreens* screens = Screens()) screens->RefreshSkillInventory();
}

void GameController::ApplyFirstChargeRule() {
  // SetRageMode stores the costume's id when its skill is fired, so from the next run on that
  // costume starts with no charge. Without a hero or a costume this is false and the free charge
  // is given.
  const bool fired = hero && hero->costumeInfo && ItemManager::Instance().ContainUsedSkillCode(hero->costumeInfo->id);
  if (fired) {
    SetSkillActiveInventoryCount(0);
  } else {
    SetSkillActiveInventoryCount(1);
    if (BattleScreens* screens = Screens()) screens->PlaySkillButton("eff_button_on");
  }
  // Sets the carried rage to its own value so that the gauge is drawn from it. This must follow
  // the count: with a capacity of 1 the free charge already fills it, and SetRageScore then leaves
  // the stored rage as it is.
  SetRageScore(GameCenter::Instance().rageScore);
}

// ---- runs ---------------------------------------------------------------------------------------------

void GameController::StartGame() {
  ReplayRecorder::Instance().BeginRun(false);
  ApplyFirstChargeRule();
  status = INGAME;
  // The first run after a scene load plays no start animation, which is where the hero reads its
  // upgrades; without this an upgrade bought on the home screen would skip that run.
  if (hero) hero->ApplyUpgradeEffect();
  // With no current rage upgrade the weight stays as it was, 1 by default.
  if (const UpgradeInfo* rage = UpgradeInfoParser::Instance().GetCurrentUpgradeInfoBytype(UpgradeInfo::RAGE))
    rageWeight = rage->affectValue;
}

void GameController::Restart() {
  ReplayRecorder::Instance().BeginRun(true);
  if (Background* background = RuntimeGameobject::Instance().background.get()) background->ChangeRandomBackground();
  ApplyFirstChargeRule();
  SetScore(0);
  // Gives the new run its second chance back. Retry leaves this counter alone, which is what makes
  // the game over after it final.
  retryCount = 0;
  missionSkillCount = 0;
  if (KillFeedback* feedback = RuntimeGameobject::Instance().killFeedback.get()) feedback->ResetCombo();
  DestroyAllEnemy();
  if (BattleScreens* screens = Screens()) screens->HideGameover();
  if (hero) hero->Reset(false);
  if (emitController) {
    // GameOver switched this object off, so the emitter has to be made active again before the run
    // can go on.
    emitController->gameObject().SetActive(true);
    emitController->Reset();
    // Assigned after Reset, so this delay is the one that stands whatever Reset does to the field.
    emitController->emitDelay = RESTART_EMIT_DELAY;
  }
  // Has to follow the hero's Reset, which plays the standing pose and would otherwise replace the
  // start animation. It also makes the hero read its upgrades again.
  if (hero) hero->PlayStartAnimation();
  GACenter::Instance().LogEvent(GACenter::CATEGORY::UI, "restart_game");
  engine::Trace::Event("restart");
}

// Resumes the run instead of beginning one: score, retryCount, mission skill count and charges are
// kept, and the emitter is switched on without a Reset. The hero does get a Reset, which refills
// its lives.
void GameController::Retry() {
  ReplayRecorder::Instance().SecondChanceTaken();
  status = RETRY;
  if (KillFeedback* feedback = RuntimeGameobject::Instance().killFeedback.get()) feedback->ResetCombo();
  DestroyAllEnemy();
  BattleScreens* screens = Screens();
  if (screens) screens->HideGameover();
  if (hero) hero->Reset(false);
  if (emitController) {
    emitController->gameObject().SetActive(true);
    emitController->emitDelay = RESTART_EMIT_DELAY;
    // Strikes without a side go where bLeftDirection points. The hero's Reset does not touch it,
    // so it is lined up with the emitter's side here.
    if (hero) hero->bLeftDirection = emitController->bLeft;
  }
  // The run goes on: the offer closes as taken, never as declined.
  if (screens) screens->CloseRetryOffer();
  if (hero) hero->PlayStartAnimation();
  if (screens) screens->RefreshSkillInventory();
}

void GameController::GameOver() {
  if (emitController) emitController->gameObject().SetActive(false);
  BattleScreens* screens = Screens();
  // With MAX_RETRY at 1, the first game over finds 0, raises it to 1 and makes the offer. The
  // second finds 1 and goes on to the mission panel.
  if (retryCount < MAX_RETRY) {
    // Counted when the offer is made, not when it is taken, so a declined offer is used up as
    // well.
    retryCount += 1;
    if (screens) screens->ShowRetryOffer();
    engine::Trace::Event("retry_offer", {{"score", score}});
    return;
  }
  if (screens) screens->ShowMissionPanel();
  GameProperty& profile = GameProperty::Instance();
  profile.SetGamePlayCount(profile.GetGamePlayCount() + 1);
}

void GameController::WatchAdForRetry() {
  GACenter::Instance().LogEvent(GACenter::CATEGORY::UI, "ads_retry");
  AdMobRewardADController::Instance().Show(AdMobRewardADController::RETRY_GAME);
}

// The reload brings a new controller, whose Start sets MAIN. The rage is not lost with the old
// one, because GameCenter holds it.
void GameController::GotoMain() { engine::SceneManager::ReloadActiveScene(); }

void GameController::PrepareCostumeShop() {
  DestroyAllEnemy();
  if (hero) hero->Reset(false);
}

void GameController::PlayLetsCrush() {
  SetActive(letsCrushObject, true);
  if (BattleScreens* screens = Screens()) screens->ShowRootScoreText(false);
}

// ---- special skill ------------------------------------------------------------------------------------

void GameController::SetRageMode() {
  ReplayRecorder::Instance().SkillPress();
  // Recorded at the press, before the hero plays the skill; ApplyFirstChargeRule looks this id up
  // at the next run.
  if (hero && hero->costumeInfo) ItemManager::Instance().AddUsedSkillCode(static_cast<int64_t>(hero->costumeInfo->id));
  SetActive(rageEffectObject, true);
  if (rageEffectObject) ReducedMotion::ToneFlash(*rageEffectObject);
  if (BattleScreens* screens = Screens()) {
    screens->PlaySkillButton("eff_button_idle");
    screens->DisableRageAttackButton();
  }
  // The charge itself is taken off in the hero's PlayRageAttack, so without a hero the count does
  // not change.
  if (hero) hero->PlayRageAttack();
}

void GameController::ResetRageMode() { SetActive(rageEffectObject, false); }

void GameController::DieAllEnemy() { DieAllEnemyByDirection(BOTH); }

void GameController::DieAllEnemyByDirection(DIRECTION direction) {
  for (engine::GameObject* enemy : engine::GameObject::FindGameObjectsWithTag(Tags::ENEMY)) {
    AIBase* ai = enemy->GetComponentInChildren<AIBase>();
    if (!ai) continue;
    // An enemy whose left flag is set dies for LEFT and BOTH and is spared for RIGHT.
    if (direction == BOTH || (ai->left && direction == LEFT) || (!ai->left && direction == RIGHT)) ai->OnDead();
  }
  // Arrows of both sides go, whatever the direction.
  DestroyArrows();
}

// Clears the field without calling OnDead, unlike the DieAllEnemy methods, so this is for resets
// and not for kills.
void GameController::DestroyAllEnemy() {
  for (engine::GameObject* enemy : engine::GameObject::FindGameObjectsWithTag(Tags::ENEMY)) engine::Destroy(enemy);
  DestroyArrows();
}

void GameController::DestroyArrows() {
  for (engine::GameObject* arrow : engine::GameObject::FindGameObjectsWithTag(Tags::ARROW)) engine::Destroy(arrow);
}

// ---- drops --------------------------------------------------------------------------------------------

void GameController::PayRubies(int amount, std::string_view reason) { GameProperty::Instance().AddRubi(amount, reason); }

void GameController::DropCoin(engine::Vector3 position, std::string_view reason) {
  // Read once, so that the size of the coin and the rubies paid rest on the same answer.
  const bool boosted = BoostActive();
  const int paid = boosted ? kBoostedDrop : 1;
  AudioController::Play(&AudioController::dropCoin);
  // The coin object is only the picture: without a template the rubies are still paid below.
  if (coinDropPrefebs) {
    engine::GameObject& coin = engine::Instantiate(*coinDropPrefebs, position, engine::Quaternion::identity());
    // A boosted coin is drawn at double size.
    if (boosted) coin.transform().SetLocalScale(engine::Vector3(kBoostedCoinScale, kBoostedCoinScale, kBoostedCoinScale));
  }
  PayRubies(paid, reason);
  if (KillFeedback* feedback = RuntimeGameobject::Instance().killFeedback.get()) feedback->OnDrop(position, false);
  engine::Trace::Event("drop", {{"kind", "coin"}, {"rubies", paid}});
}

void GameController::DropRubi(engine::Vector3 position, std::string_view reason) {
  const int paid = BoostActive() ? kBoostedDrop : 1;
  PayRubies(paid, reason);
  AudioController::Play(&AudioController::dropRubi);
  if (rubiDropPrefebs) engine::Instantiate(*rubiDropPrefebs, position, engine::Quaternion::identity());
  if (KillFeedback* feedback = RuntimeGameobject::Instance().killFeedback.get()) feedback->OnDrop(position, true);
  engine::Trace::Event("drop", {{"kind", "ruby"}, {"rubies", paid}});
}

// ---- games service ------------------------------------------------------------------------------------

void GameController::ShowLeaderboard() {
  // The pointer to member tells the helper which screen to open, so the leaderboard and the
  // achievements share one sign-in check.
  ShowGamesServiceScreen(&GooglePlayServiceController::ShowLeaderboard, "Connecting Google Play Game...");
}

void GameController::ShowAchivement() {
  ShowGamesServiceScreen(&GooglePlayServiceController::ShowAchivement, "Preparing...");
}

void GameController::ShowAndroidReview() {
  if (BattleScreens* screens = Screens()) screens->ShowInform("Preparing...", 1.0f);
  StartRoutine(ReviewRoutine());
}

engine::Routine GameController::ReviewRoutine() {
  // Start normally makes the manager; this makes one if the review is asked for while there is
  // none.
  if (!reviewManager) reviewManager = std::make_unique<engine::review::ReviewManager>();
  auto request = reviewManager->RequestReviewFlow();
  co_await engine::net::UntilDone(request);
  // A failed request ends the flow quietly and leaves the profile's rating flag untouched.
  if (request->error != 0) co_return;
  // Kept in the member while the launch runs and cleared only after it is done.
  reviewInfo = request->result;
  auto launch = reviewManager->LaunchReviewFlow(*reviewInfo);
  co_await engine::net::UntilDone(launch);
  // A rating of any stars ends the review prompts for good.
  if (launch->result) GameProperty::Instance().SetDidRate(true);
  reviewInfo.reset();
}

// Signed in: the service's own screen; otherwise a notice while signing in.
void GameController::ShowGamesServiceScreen(void (GooglePlayServiceController::*show)(), const char* notice) {
  GooglePlayServiceController& games = GooglePlayServiceController::Instance();
  if (games.IsAuthenticate()) {
    (games.*show)();
    return;
  }
  if (BattleScreens* screens = Screens()) screens->ShowInform(notice, 3.0f);
  games.AuthenticateAndLoaddRanking(true);
}

// ---- state dump ---------------------------------------------------------------------------------------

nlohmann::json GameController::DumpState() const {
  const GameCenter& center = GameCenter::Instance();
  // The controller stores no rage of its own, so rageScore is read from GameCenter here and
  // appears again with the same value under "gameCenter".
  nlohmann::json out = {
      {"score", score},
      {"retryCount", retryCount},
      {"rageWeight", rageWeight},
      {"missionSkillCount", missionSkillCount},
      {"skillActiveInventoryCount", skillActiveInventoryCount},
      {"status", static_cast<int>(status)},
      {"MAX_RAGE", MAX_RAGE},
      {"rageScore", center.rageScore},
  };
  // A missing hero or emitter is written as null, so the keys are present in every dump.
  out["hero"] = hero ? nlohmann::json{{"status", static_cast<int>(hero->status)},
                                      {"lives", hero->Life()},
                                      {"isInvincibility", hero->isInvincibility}}
                     : nlohmann::json(nullptr);
  out["emitter"] = emitController ? emitController->DumpState() : nlohmann::json(nullptr);
  out["gameCenter"] = {
      {"wavePattern", center.wavePattern},
      {"waveDelayWeight", center.waveDelayWeight},
      {"gameCount", center.gameCount},
      {"totalGameCount", center.totalGameCount},
      {"rubiDropProbability", center.rubiDropProbability},
      {"delayChangeSubType", center.delayChangeSubType},
      {"delayChangeLV", center.delayChangeLV},
      {"delayBomber", center.delayBomber},
      {"bShowFirstInterstitial", center.bShowFirstInterstitial},
      {"rageScore", center.rageScore},
  };
  // Objects waiting to be destroyed are left out, so the numbers give what is still in play.
  const auto live = [](const char* tag) {
    int n = 0;
    for (engine::GameObject* o : engine::GameObject::FindGameObjectsWithTag(tag)) n += o->isPendingDestroy() ? 0 : 1;
    return n;
  };
  out["enemies"] = live(Tags::ENEMY);
  out["arrows"] = live(Tags::ARROW);
  return out;
}

}  // namespace Kelvaran
