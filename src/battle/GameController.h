// Owns a run: score, rage and skill charges, drops, the special skill's kills, the one second chance
// and the final game over, and the start, restart and resumption of runs. It never spawns; it switches
// the emitter's object on and off.
//
// State dump section "battle": this controller's fields, the hero's status and lives, the emitter's
// walk, GameCenter's values and the live enemies and arrows.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Scene.h"
#include "platform/services/ReviewService.h"

namespace Kelvaran {

class GooglePlayServiceController;

class Hero;
class UIController;
class EmitController;
class MainCamera;
class BattleScreens;

class GameController : public engine::Component {
 public:
  enum STATUS : int { INGAME = 0, PAUSE = 1, RETRY = 2, MAIN = 3 };
  enum DIRECTION : int { RIGHT = 0, LEFT = 1, BOTH = 2 };

  static constexpr int MAX_RETRY = 1;
  static constexpr float RESTART_EMIT_DELAY = 2.0f;
  // Above this share of MAX_RAGE the gauge turns into a charge.
  static constexpr float CHARGE_PROGRESS = 0.99f;

  void StartGame();
  void Restart();
  void Retry();
  void GameOver();
  void WatchAdForRetry();
  void GotoMain();
  void PrepareCostumeShop();
  void SetRageMode();
  void ResetRageMode();
  void DieAllEnemy();
  void DieAllEnemyByDirection(DIRECTION direction);
  void DestroyAllEnemy();
  // reason names the payer in the profile's ruby trace: "drop" for an enemy's, "free_drop" for the main
  // screen's reward button.
  void DropCoin(engine::Vector3 position, std::string_view reason);
  void DropRubi(engine::Vector3 position, std::string_view reason);
  void PlayLetsCrush();
  void ShowLeaderboard();
  void ShowAchivement();
  // The in-app review flow: "Preparing..." for a second, then the review service's request and launch.
  void ShowAndroidReview();

  int Score() const { return score; }
  // Shows the score; a kill by a normal strike (hero ATTACKING) also adds rageWeight to the rage.
  void SetScore(int value);
  float RageScore() const;
  // Ignored while the charges are full; past CHARGE_PROGRESS of MAX_RAGE it stores a charge and the
  // gauge restarts at 0.
  void SetRageScore(float value);
  int SkillActiveInventoryCount() const { return skillActiveInventoryCount; }
  void SetSkillActiveInventoryCount(int value);

  // The run's screens (RuntimeGameobject.battleScreens); null without screens.
  static BattleScreens* Screens();

  engine::Ref<Hero> hero;
  engine::Ref<UIController> uiController;
  engine::Ref<engine::GameObject> letsCrushObject;
  engine::Ref<engine::GameObject> rageEffectObject;
  engine::Ref<EmitController> emitController;
  const engine::Template* coinDropPrefebs = nullptr;
  const engine::Template* rubiDropPrefebs = nullptr;
  int score = 0;
  engine::Ref<MainCamera> mainCamera;
  int retryCount = 0;
  float rageWeight = 1;
  int missionSkillCount = 0;
  int skillActiveInventoryCount = 0;
  STATUS status = MAIN;
  float MAX_RAGE = 30;
  // The in-app review service's handle, made before the first frame; the information of a review flow
  // while one is being launched.
  std::unique_ptr<engine::review::ReviewManager> reviewManager;
  std::optional<engine::review::ReviewInfo> reviewInfo;

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  // A costume whose skill was never fired starts every run with one charge; then the carried rage.
  void ApplyFirstChargeRule();
  int SkillInventoryCapacity() const;
  void DestroyArrows();
  void PayRubies(int amount, std::string_view reason);
  engine::Routine ReviewRoutine();
  void ShowGamesServiceScreen(void (GooglePlayServiceController::*show)(), const char* notice);
  nlohmann::json DumpState() const;

  bool missionPanelShown_ = false;
};

}  // namespace Kelvaran
