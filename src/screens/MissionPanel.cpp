/*
 * Runs the mission screen from its showing to the Next button. OnEnable draws the recap, then
 * CheckAtStart loads the missions, renewing them first on a new day, and draws the counts as they
 * stood before this run. ProgressRoutine then adds the run to one mission after another, animating
 * the gauge and paying a completed mission through RewardSequence. DailyMissions does the counting
 * and paying; the panel holds copies of the mission data, which must be loaded before RefreshAll
 * or the routine uses them. RowOf ties a mission to its widgets.
 */
#include "screens/MissionPanel.h"

#include <algorithm>
#include <chrono>

#include "battle/EmitController.h"
#include "battle/EnemyInfo.h"
#include "battle/GameController.h"
#include "battle/GaugeController.h"
#include "data/Util.h"
#include "game/RuntimeGameobject.h"
#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "progression/DailyMissions.h"
#include "progression/MissionInfoParser.h"
#include "screens/GameoverPanel.h"
#include "screens/TextNumberCounter.h"
#include "services/AdMobRewardADController.h"
#include "services/AudioController.h"
#include "services/GACenter.h"
#include "startup/ServerClock.h"

namespace Kelvaran {
namespace {
// Null when the text is unset or carries no counter; callers test the result and go without the
// counting animation.
TextNumberCounter* CounterOf(const engine::Ref<engine::ui::Text>& text) {
  return text ? text->gameObject().GetComponent<TextNumberCounter>() : nullptr;
}

// The recap names the enemy kind (EnemyInfo::KINDS); an archer's hits are its arrows and a bomber's its
// bombs, so the kind names the weapon too.
static_assert(EmitController::BOMBER_ID == 2 && EmitController::EAGLE_ID == 4 && EmitController::MINER_ID == 5);

const Hero* HeroOf(const GameController* game) { return game ? game->hero.get() : nullptr; }
}  // namespace

// The widgets of one mission and the animation state of its reward.
struct MissionPanel::Row {
  const DailyMissions::Slot& slot;
  // Points at the panel's own copy of the mission, so a later LoadCurrentMissions shows through an
  // existing Row.
  MissionInfo* info;
  GaugeController* gauge;
  engine::ui::Text* title;
  engine::ui::Text* text;
  engine::Ref<engine::ui::Text> diamondText;
  engine::Ref<engine::GameObject> rewardRoot;
  engine::Ref<engine::GameObject> completeMark;
  // The animator state that plays this mission's reward.
  const char* state;
};

// The braces fill Row by position, so their order must follow its fields. The game mission leaves
// the switch and is returned at the end, which also gives a category outside the three cases a
// valid row.
MissionPanel::Row MissionPanel::RowOf(const DailyMissions::Slot& slot) {
  switch (slot.category) {
    case MissionInfo::ENEMYKILL:
      return {slot, &enemyKillMissionInfo, killGaugeController.get(), killTitleText.get(), killText.get(),
              killDiamondText, killRewardRoot, killCompleteMark, "mission_reward_middle"};
    case MissionInfo::SKILL:
      return {slot, &skillMissionInfo, skillGaugeController.get(), skillTitleText.get(), skillText.get(),
              skillDiamondText, skillRewardRoot, skillCompleteMark, "mission_rewardbottom"};
    case MissionInfo::GAME: break;
  }
  return {slot, &gameMissionInfo, gameGaugeController.get(), gameTitleText.get(), gameText.get(), gameDiamondText,
          gameRewardRoot, gameCompleteMark, "mission_reward_top"};
}

// ---- shown and hidden ---------------------------------------------------------------------------------

void MissionPanel::OnEnable() {
  ScreenPanel::OnEnable();
  // There is no pausing while the missions are shown; OnDisable brings the button back.
  SetActive(pauseButton, false);
  RefreshRecap();
  CheckAtStart();
}

// ---- the recap ----------------------------------------------------------------------------------------

std::string MissionPanel::RecapKey(const Hero::LethalHit& hit) {
  // The kind is used as an index into KINDS below, so values outside the range must leave here
  // first.
  if (hit.kind < 0 || hit.kind >= WavePattern::KIND_COUNT) return {};
  return "recap_" + std::string(EnemyInfo::KINDS[static_cast<size_t>(hit.kind)]) + (hit.bLeft ? "_left" : "_right");
}

void MissionPanel::RefreshRecap() {
  const Hero* hero = HeroOf(gamecontroller.get());
  const std::string key = hero ? RecapKey(hero->lethalHit) : std::string();
  SetActive(recapRoot, !key.empty());
  if (recapText) recapText->SetText(key.empty() ? std::string() : Util::LocalizedText(key));
}

void MissionPanel::OnDisable() {
  ScreenPanel::OnDisable();
  // A panel that is being destroyed is disabled too; in that case the pause button is left alone,
  // and it comes back only when the panel is merely hidden.
  if (isPendingDestroy()) return;
  SetActive(pauseButton, true);
}

void MissionPanel::NextButtonAction() {
  gameObject().SetActive(false);
  if (gameoverPanel) gameoverPanel->Show();
}

void MissionPanel::NewMissionButtonAction() {
  GACenter::Instance().LogEvent(GACenter::CATEGORY::UI, "ads_mission");
  WatchAdForNewMissions();
}

void MissionPanel::WatchAdForNewMissions() {
  AdMobRewardADController::Instance().Show(AdMobRewardADController::NEW_MISSION);
}

// ---- the mission day ----------------------------------------------------------------------------------

void MissionPanel::LogicRest() { DailyMissions::Renew(); }

// These are copies, so a renewal reaches the screen only after this has run again.
void MissionPanel::LoadCurrentMissions() {
  const MissionInfoParser& parser = MissionInfoParser::Instance();
  gameMissionInfo = parser.GetGameMissionInfo();
  enemyKillMissionInfo = parser.GetEnemyKillMissionInfo();
  skillMissionInfo = parser.GetSkillMissionInfo();
}

void MissionPanel::Reset() {
  // Renewing comes before loading, or the panel would go on showing the missions that were just
  // replaced.
  LogicRest();
  LoadCurrentMissions();
  DailyMissions::StartDay();
}

// Unlike CheckAtStart this starts no progress routine, so the run is not added a second time.
void MissionPanel::ResetAndRefresh() {
  Reset();
  RefreshAll();
}

void MissionPanel::CheckAtStart() {
  if (DailyMissions::DayOver())
    Reset();
  else
    LoadCurrentMissions();
  // Draws the stored counts before the routine adds the run, which gives the gauges their old
  // value to start from.
  RefreshAll();
  StartRoutine(ProgressRoutine());
}

// ---- the screen ---------------------------------------------------------------------------------------

void MissionPanel::RefreshAll() {
  for (const DailyMissions::Slot& slot : DailyMissions::Slots()) {
    const Row row = RowOf(slot);
    const int target = row.info->maxMission;
    const int count = DailyMissions::Count(slot, *row.info);
    if (row.title) row.title->SetText(DailyMissions::Title(slot, target));
    if (row.text) row.text->SetText(std::to_string(count) + " / " + std::to_string(target));
    // A time of 0 sets the gauge without animation. The casts keep the fraction: 3 of 10 gives
    // 0.3, where integer division would give 0. The target is the divisor and must not be 0.
    if (row.gauge) row.gauge->SetPortion(static_cast<float>(count) / static_cast<float>(target), 0);
    // Reward and complete mark exclude each other: at 9 of 10 the reward shows, at 10 of 10 the
    // mark.
    SetActive(row.rewardRoot, count < target);
    SetActive(row.completeMark, count >= target);
    if (row.diamondText) row.diamondText->SetText(std::to_string(row.info->reward));
  }
  RefreshNewMissions();
}

void MissionPanel::RefreshNewMissions() {
  // The offer appears once at least one mission has been paid, and its text names how many.
  const int n = DailyMissions::PaidCount();
  SetActive(newMissionButton, n > 0);
  if (newMissionButtonText)
    newMissionButtonText->SetText(Util::Format(Util::LocalizedText("mission_new_missions"), {std::to_string(n)}));
}

std::string MissionPanel::RemainTimeText(long long now) {
  const auto span = std::chrono::duration_cast<std::chrono::seconds>(Util::DifferanceHoursToNextDay(static_cast<double>(now)));
  // A negative span counts as 0, so the text never shows a minus sign. The parts are not padded:
  // 3725 seconds read 1:2:5.
  const long long total = std::max<long long>(0, span.count());
  const std::string clock =
      std::to_string(total / 3600 % 24) + ":" + std::to_string(total / 60 % 60) + ":" + std::to_string(total % 60);
  return Util::Format(Util::LocalizedText("mission_remain_time"), {clock});
}

void MissionPanel::Update() {
  if (!remainTimeText) return;
  const ServerClock& clock = ServerClock::Instance();
  // Checked at each update, so the countdown appears as soon as the server time becomes known.
  remainTimeText->gameObject().SetActive(clock.Known());
  if (clock.Known()) remainTimeText->SetText(RemainTimeText(clock.Now()));
}

// ---- the progress routine -----------------------------------------------------------------------------

engine::Routine MissionPanel::ProgressRoutine() {
  // Next stays hidden until all missions are through, so the player cannot use it to leave in the
  // middle of a reward.
  SetActive(nextButton, false);
  // The gauges take their first frame before they are animated.
  co_await engine::NextFrame{};
  // The run's figures are read once, and all three missions are judged on the same values. Without
  // a controller they keep their defaults.
  MissionRun run;
  if (const GameController* game = gamecontroller.get()) {
    run.score = game->score;
    run.missionSkillCount = game->missionSkillCount;
  }
  // Waiting for one mission before starting the next keeps the rewards apart, as they share the
  // animator, the counting sound and the ruby text.
  for (const DailyMissions::Slot& slot : DailyMissions::Slots()) co_await Progress(slot, run);
  if (animator) animator->SetEnabled(false);
  SetActive(nextButton, true);
  // Rewards paid above can raise the paid count, so the offer drawn by RefreshAll may be out of
  // date.
  RefreshNewMissions();
}

// The run is passed by value, so the coroutine keeps its own copy across the waits.
engine::Routine MissionPanel::Progress(const DailyMissions::Slot& slot, MissionRun run) {
  const Row row = RowOf(slot);
  const int target = row.info->maxMission;
  // Added before anything moves on screen. With a target of 10 and a count going from 4 to 7, the
  // gauge glides to 0.7 and the text changes to "7 / 10" once it has arrived.
  const DailyMissions::Progress progress = DailyMissions::Add(slot, *row.info, run);
  // Kills and skill uses only move when the run had some; a paid mission is left as it is.
  if (progress.moved) {
    if (row.gauge) row.gauge->SetPortion(static_cast<float>(progress.count) / static_cast<float>(target), GAUGE_TIME);
    co_await engine::Seconds(GAUGE_TIME);
    if (row.text) row.text->SetText(std::to_string(progress.count) + " / " + std::to_string(target));
  }
  // Tested apart from the movement, so a mission reported as completed is paid even when its gauge
  // did not move.
  if (progress.completed) co_await RewardSequence(slot);
}

engine::Routine MissionPanel::RewardSequence(const DailyMissions::Slot& slot) {
  const Row row = RowOf(slot);
  const int reward = row.info->reward;
  // Paid before the animation: what follows is display, and hiding the panel during the wait does
  // not cost the player the reward.
  const DailyMissions::Payment payment = DailyMissions::Pay(slot, *row.info);

  // An earlier reward may have left the animator off, so it is switched on again here.
  if (animator) animator->SetEnabled(true);
  engine::ui::Image* badgeImage = row.rewardRoot ? row.rewardRoot->GetComponent<engine::ui::Image>() : nullptr;
  SetActive(row.rewardRoot, true);
  // The badge's own image is off while the animator runs the reward, and comes back after the
  // wait.
  if (badgeImage && animator) badgeImage->SetEnabled(false);
  if (animator && animator->HasState(row.state)) animator->Play(row.state, 0);
  AudioController* audio = Util::GetAudioController();
  // The counting sound is driven directly: it ignores the sound setting.
  if (audio && audio->coinCount) audio->coinCount->Play();
  // The arguments are the start, the change and the duration. For a reward of 5 on a balance of
  // 120, this text falls from 5 to 0 while the top text rises from 120 to 125 in the same two
  // seconds.
  if (TextNumberCounter* counter = CounterOf(row.diamondText)) counter->SetNumberCounting(reward, -reward, REWARD_TIME);
  if (TextNumberCounter* counter = CounterOf(ingameTopText)) {
    counter->SetNumberCounting(payment.before, payment.after - payment.before, REWARD_TIME);
    ingameTopText->SetText(std::to_string(payment.before));  // the balance is shown rising from what it was
  }
  co_await engine::Seconds(REWARD_TIME);
  if (audio && audio->coinCount) audio->coinCount->Stop();
  // After the other missions the animator stays on until the next skill reward or the end of
  // ProgressRoutine switches it off.
  if (slot.category == MissionInfo::SKILL && animator) animator->SetEnabled(false);
  // Restored before its root is hidden, so the badge is visible again when RefreshAll next shows
  // that root for a new mission.
  if (badgeImage) badgeImage->SetEnabled(true);
  SetActive(row.rewardRoot, false);
  SetActive(row.completeMark, true);
  GACenter::Instance().LogEvent(GACenter::CATEGORY::MISSION, slot.action);
}

// ---- state dump ---------------------------------------------------------------------------------------

nlohmann::json MissionPanel::DumpState() {
  const ServerClock& clock = ServerClock::Instance();
  // Being static, the dump finds the hero through the registry and not through a panel's
  // reference, so it works without a panel.
  const Hero* hero = HeroOf(RuntimeGameobject::Instance().gameController.get());
  const std::string recap = hero ? RecapKey(hero->lethalHit) : std::string();
  nlohmann::json out = DailyMissions::Dump();
  out["recap"] = recap.empty() ? nlohmann::json(nullptr) : nlohmann::json(recap);
  out["remainTime"] = clock.Known() ? nlohmann::json(RemainTimeText(clock.Now())) : nlohmann::json(nullptr);
  return out;
}

}  // namespace Kelvaran
