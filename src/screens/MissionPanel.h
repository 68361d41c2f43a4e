// The end-of-run mission screen: shows the three daily missions (progression/DailyMissions) gaining
// the run's progress with a short animation, and the reward of a mission reaching its target being
// paid. The Next button, shown when the routine has run to its end, leads to the game over.
//
// The mission day is judged on the server clock; while its time is unknown no day change is judged
// and the countdown to new missions is hidden.
//
// Under the missions, a recap of how the run ended: the lethal hit's attacker and side ("An archer's
// arrow from the left"), read from the hero's record of that hit. A hit whose attacker the game does
// not know (not made by the emitter) shows no recap.
//
// State dump section "missions" (DumpState; registered by the main scene), with "recap": the recap's
// text key, or null.
#pragma once
#include <string>

#include <nlohmann/json.hpp>

#include "battle/Hero.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "progression/DailyMissions.h"
#include "progression/MissionInfo.h"
#include "screens/ScreenPanel.h"

namespace engine {
class Animator;
namespace ui {
class Text;
}
}  // namespace engine

namespace Kelvaran {

class GameController;
class GameoverPanel;
class GaugeController;
class TextNumberCounter;

class MissionPanel : public ScreenPanel {
 public:
  static constexpr float GAUGE_TIME = 0.3f;
  static constexpr float REWARD_TIME = 2.0f;

  // Hides this screen and shows the game-over panel.
  void NextButtonAction();
  // The new-missions offer: analytics, then the advertisement.
  void NewMissionButtonAction();
  // The advertising layer's new-missions offer.
  void WatchAdForNewMissions();

  // Replaces every completed and paid mission (DailyMissions::Renew). Needs no panel.
  static void LogicRest();
  // LogicRest, the current missions loaded, now stored as the start of the mission day.
  void Reset();
  void ResetAndRefresh();
  void RefreshAll();
  void RefreshNewMissions();
  // A new local day since the mission day started resets; then the screen is refreshed and the
  // progress routine starts.
  void CheckAtStart();

  // "New missions in h:m:s" (text key "mission_remain_time") to the next local midnight of now; the
  // hours of the span modulo 24, so the text reads 0:0:0 at midnight.
  static std::string RemainTimeText(long long now);
  // The localisation key of the recap of a lethal hit ("recap_archer_left"); empty when the hit's
  // attacker has no known enemy kind.
  static std::string RecapKey(const Hero::LethalHit& hit);
  // Shows the recap of the hero's last lethal hit, or hides it.
  void RefreshRecap();

  static nlohmann::json DumpState();

  engine::Ref<GameoverPanel> gameoverPanel;
  engine::Ref<GameController> gamecontroller;
  engine::Ref<GaugeController> gameGaugeController, killGaugeController, skillGaugeController;
  engine::Ref<engine::ui::Text> gameTitleText, killTitleText, skillTitleText;
  engine::Ref<engine::ui::Text> gameText, killText, skillText;
  engine::Ref<engine::ui::Text> gameDiamondText, killDiamondText, skillDiamondText;
  engine::Ref<engine::GameObject> gameRewardRoot, killRewardRoot, skillRewardRoot;
  engine::Ref<engine::GameObject> gameCompleteMark, killCompleteMark, skillCompleteMark;
  MissionInfo gameMissionInfo, enemyKillMissionInfo, skillMissionInfo;
  engine::Ref<engine::Animator> animator;
  engine::Ref<engine::ui::Text> ingameTopText;
  engine::Ref<engine::ui::Text> remainTimeText;
  engine::Ref<engine::GameObject> newMissionButton;
  engine::Ref<engine::ui::Text> newMissionButtonText;
  engine::Ref<engine::GameObject> nextButton;
  engine::Ref<engine::GameObject> pauseButton;
  engine::Ref<engine::GameObject> recapRoot;
  engine::Ref<engine::ui::Text> recapText;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  struct Row;
  Row RowOf(const DailyMissions::Slot& slot);
  void LoadCurrentMissions();
  engine::Routine ProgressRoutine();
  engine::Routine Progress(const DailyMissions::Slot& slot, MissionRun run);
  engine::Routine RewardSequence(const DailyMissions::Slot& slot);
};

}  // namespace Kelvaran
