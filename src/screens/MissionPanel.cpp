#include "screens/MissionPanel.h"

#include <algorithm>
#include <chrono>

#include "battle/EmitController.h"
#include "battle/EnemyInfo.h"
#include "battle/GameController.h"
#include "battle/GaugeController.h"
#include "battle/InformText.h"
#include "data/GameProperty.h"
#include "data/Util.h"
#include "game/RuntimeGameobject.h"
#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Trace.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "progression/MissionInfoParser.h"
#include "screens/GameoverPanel.h"
#include "screens/InGamePanel.h"
#include "screens/TextNumberCounter.h"
#include "services/AdMobRewardADController.h"
#include "services/AudioController.h"
#include "services/GACenter.h"
#include "startup/ServerClock.h"

namespace Kelvaran {
namespace {
constexpr MissionInfo::CATEGORY kCategories[] = {MissionInfo::GAME, MissionInfo::ENEMYKILL, MissionInfo::SKILL};

const char* CategoryName(MissionInfo::CATEGORY category) {
  switch (category) {
    case MissionInfo::GAME: return "game";
    case MissionInfo::ENEMYKILL: return "enemykill";
    case MissionInfo::SKILL: return "skill";
  }
  return "";
}

int StoredCount(MissionInfo::CATEGORY category) {
  GameProperty& p = GameProperty::Instance();
  switch (category) {
    case MissionInfo::GAME: return p.GetMissionGameCount();
    case MissionInfo::ENEMYKILL: return p.GetMissionEnemykillCount();
    case MissionInfo::SKILL: return p.GetMissionSkillCount();
  }
  return 0;
}

void StoreCount(MissionInfo::CATEGORY category, int count) {
  GameProperty& p = GameProperty::Instance();
  switch (category) {
    case MissionInfo::GAME: p.SetMissionGameCount(count); break;
    case MissionInfo::ENEMYKILL: p.SetMissionEnemykillCount(count); break;
    case MissionInfo::SKILL: p.SetMissionSkillCount(count); break;
  }
}

bool StoredPaid(MissionInfo::CATEGORY category) {
  GameProperty& p = GameProperty::Instance();
  switch (category) {
    case MissionInfo::GAME: return p.GetMissionGameRewarded();
    case MissionInfo::ENEMYKILL: return p.GetMissionEnemykillRewarded();
    case MissionInfo::SKILL: return p.GetMissionSkillRewarded();
  }
  return false;
}

void StorePaid(MissionInfo::CATEGORY category, bool paid) {
  GameProperty& p = GameProperty::Instance();
  switch (category) {
    case MissionInfo::GAME: p.SetMissionGameRewarded(paid); break;
    case MissionInfo::ENEMYKILL: p.SetMissionEnemykillRewarded(paid); break;
    case MissionInfo::SKILL: p.SetMissionSkillRewarded(paid); break;
  }
}

void StoreIndex(MissionInfo::CATEGORY category, int index) {
  GameProperty& p = GameProperty::Instance();
  switch (category) {
    case MissionInfo::GAME: p.SetMissionGameInfoIndex(index); break;
    case MissionInfo::ENEMYKILL: p.SetMissionEnemykillInfoIndex(index); break;
    case MissionInfo::SKILL: p.SetMissionSkillInfoIndex(index); break;
  }
}

// The count shown and counted on: a stored count is never taken beyond the target.
int ShownCount(MissionInfo::CATEGORY category, const MissionInfo& info) {
  return std::clamp(StoredCount(category), 0, info.maxMission);
}

void TraceMission(MissionInfo::CATEGORY category, int count, int target, bool paid) {
  engine::Trace::Event("mission", {{"category", CategoryName(category)}, {"count", count}, {"target", target}, {"paid", paid}});
}

std::string Title(MissionInfo::CATEGORY category, int target) {
  const std::string n = std::to_string(target);
  switch (category) {
    case MissionInfo::GAME: return "Play game " + n + " times";
    case MissionInfo::ENEMYKILL: return "Kill " + n + " enemies";
    case MissionInfo::SKILL: return "Use skill " + n + " times";
  }
  return "";
}

void SetActive(const engine::Ref<engine::GameObject>& object, bool active) {
  if (object) object->SetActive(active);
}

TextNumberCounter* CounterOf(const engine::Ref<engine::ui::Text>& text) {
  return text ? text->gameObject().GetComponent<TextNumberCounter>() : nullptr;
}

// The recap names the enemy kind (EnemyInfo::KINDS); an archer's hits are its arrows and a bomber's its
// bombs, so the kind names the weapon too.
static_assert(EmitController::BOMBER_ID == 2 && EmitController::EAGLE_ID == 4 && EmitController::MINER_ID == 5);

// The enemy id at the end of a spawn trace ("2,1,0,3,type=4"); -1 without one.
int TraceKind(const std::string& log) {
  static constexpr std::string_view kType = "type=";
  const size_t at = log.rfind(kType);
  if (at == std::string::npos) return -1;
  const std::string digits = log.substr(at + kType.size());
  if (digits.empty() || digits.size() > 2 || digits.find_first_not_of("0123456789") != std::string::npos) return -1;
  const int id = std::stoi(digits);
  return id < WavePattern::KIND_COUNT ? id : -1;
}

const Hero* CurrentHero(const GameController* game) {
  if (game && game->hero) return game->hero.get();
  return RuntimeGameobject::Instance().hero.get();
}
}  // namespace

// The widgets and the record of one category.
struct MissionPanel::Row {
  MissionInfo* info;
  GaugeController* gauge;
  engine::ui::Text* title;
  engine::ui::Text* text;
  engine::Ref<engine::ui::Text> diamondText;
  engine::Ref<engine::GameObject> rewardRoot;
  engine::Ref<engine::GameObject> completeMark;
  const char* state;
  const char* action;
};

MissionPanel::Row MissionPanel::RowOf(MissionInfo::CATEGORY category) {
  switch (category) {
    case MissionInfo::ENEMYKILL:
      return {&enemyKillMissionInfo, killGaugeController.get(), killTitleText.get(), killText.get(), killDiamondText,
              killRewardRoot, killCompleteMark, "mission_reward_middle", "success_enemy"};
    case MissionInfo::SKILL:
      return {&skillMissionInfo, skillGaugeController.get(), skillTitleText.get(), skillText.get(), skillDiamondText,
              skillRewardRoot, skillCompleteMark, "mission_rewardbottom", "success_skill"};
    case MissionInfo::GAME: break;
  }
  return {&gameMissionInfo, gameGaugeController.get(), gameTitleText.get(), gameText.get(), gameDiamondText,
          gameRewardRoot, gameCompleteMark, "mission_reward_top", "success_game"};
}

// ---- shown and hidden ---------------------------------------------------------------------------------

void MissionPanel::OnEnable() {
  ScreenPanel::OnEnable();
  SetActive(pauseButton, false);
  RefreshRecap();
  CheckAtStart();
}

// ---- the recap ----------------------------------------------------------------------------------------

std::string MissionPanel::RecapKey(const Hero::LethalHit& hit) {
  const int kind = TraceKind(hit.log);
  if (kind < 0) return {};
  return "recap_" + std::string(EnemyInfo::KINDS[static_cast<size_t>(kind)]) + (hit.bLeft ? "_left" : "_right");
}

void MissionPanel::RefreshRecap() {
  const Hero* hero = CurrentHero(gamecontroller.get());
  const std::string key = hero ? RecapKey(hero->lethalHit) : std::string();
  SetActive(recapRoot, !key.empty());
  if (recapText) recapText->SetText(key.empty() ? std::string() : Util::LocalizedText(key));
}

void MissionPanel::OnDisable() {
  ScreenPanel::OnDisable();
  progressing_ = false;
  if (isPendingDestroy()) return;
  SetActive(pauseButton, true);
}

void MissionPanel::NextButtonAction() {
  gameObject().SetActive(false);
  GameoverPanel* gameover = gameoverPanel.get();
  if (!gameover)
    if (InGamePanel* panel = InGamePanel::Current()) gameover = panel->gameoverPanel.get();
  if (gameover) gameover->Show();
}

void MissionPanel::NewMissionButtonAction() {
  GACenter::Instance().LogEvent(GACenter::CATEGORY::UI, "ads_mission");
  WatchAdForNewMissions();
}

void MissionPanel::WatchAdForNewMissions() {
  AdMobRewardADController::Instance().Show(AdMobRewardADController::NEW_MISSION);
}

// ---- the mission day ----------------------------------------------------------------------------------

void MissionPanel::LogicRest() {
  const MissionInfoParser& parser = MissionInfoParser::Instance();
  for (MissionInfo::CATEGORY category : kCategories) {
    if (!StoredPaid(category)) continue;
    // The new mission and the cleared flag are stored together: never a fresh mission marked as paid.
    engine::PlayerPrefs::Batch batch;
    StoreCount(category, 0);
    StoreIndex(category, parser.DrawIndex(category));
    StorePaid(category, false);
    TraceMission(category, 0, parser.GetMissionInfo(category).maxMission, false);
  }
}

void MissionPanel::LoadCurrentMissions() {
  const MissionInfoParser& parser = MissionInfoParser::Instance();
  gameMissionInfo = parser.GetGameMissionInfo();
  enemyKillMissionInfo = parser.GetEnemyKillMissionInfo();
  skillMissionInfo = parser.GetSkillMissionInfo();
}

void MissionPanel::Reset() {
  LogicRest();
  LoadCurrentMissions();
  // An unknown time is no start of a day: the next known one judges the day.
  const ServerClock& clock = ServerClock::Instance();
  if (clock.Known()) GameProperty::Instance().SetMissionStartTimestamp(static_cast<double>(clock.Now()));
}

void MissionPanel::ResetAndRefresh() {
  Reset();
  RefreshAll();
}

void MissionPanel::CheckAtStart() {
  const ServerClock& clock = ServerClock::Instance();
  // A clock that went back (the start date after today) gives a negative span: no reset.
  if (clock.Known() && Util::Differance(static_cast<double>(clock.Now()), GameProperty::Instance().GetMissionStartTimestamp()).count() > 0)
    Reset();
  else
    LoadCurrentMissions();
  RefreshAll();
  StartRoutine(ProgressRoutine());
}

// ---- the screen ---------------------------------------------------------------------------------------

void MissionPanel::RefreshAll() {
  for (MissionInfo::CATEGORY category : kCategories) {
    const Row row = RowOf(category);
    const int target = row.info->maxMission;
    const int count = ShownCount(category, *row.info);
    if (row.title) row.title->SetText(Title(category, target));
    if (row.text) row.text->SetText(std::to_string(count) + " / " + std::to_string(target));
    if (row.gauge) row.gauge->SetPortion(static_cast<float>(count) / static_cast<float>(target), 0);
    SetActive(row.rewardRoot, count < target);
    SetActive(row.completeMark, count >= target);
    if (row.diamondText) row.diamondText->SetText(std::to_string(row.info->reward));
  }
  RefreshNewMissions();
}

void MissionPanel::RefreshNewMissions() {
  int n = 0;
  for (MissionInfo::CATEGORY category : kCategories) n += StoredPaid(category) ? 1 : 0;
  SetActive(newMissionButton, n > 0);
  if (newMissionButtonText)
    newMissionButtonText->SetText(Util::Format(Util::LocalizedText("mission_new_missions"), {std::to_string(n)}));
}

std::string MissionPanel::RemainTimeText(long long now) {
  const auto span = std::chrono::duration_cast<std::chrono::seconds>(Util::DifferanceHoursToNextDay(static_cast<double>(now)));
  const long long total = std::max<long long>(0, span.count());
  const std::string clock =
      std::to_string(total / 3600 % 24) + ":" + std::to_string(total / 60 % 60) + ":" + std::to_string(total % 60);
  return Util::Format(Util::LocalizedText("mission_remain_time"), {clock});
}

void MissionPanel::Update() {
  if (!remainTimeText) return;
  const ServerClock& clock = ServerClock::Instance();
  remainTimeText->gameObject().SetActive(clock.Known());
  if (clock.Known()) remainTimeText->SetText(RemainTimeText(clock.Now()));
}

// ---- the progress routine -----------------------------------------------------------------------------

engine::Routine MissionPanel::ProgressRoutine() {
  progressing_ = true;
  SetActive(nextButton, false);
  // The gauges take their first frame before they are animated.
  co_await engine::NextFrame{};
  const GameController* game = gamecontroller.get();
  if (!game) game = RuntimeGameobject::Instance().gameController.get();
  const int score = game ? game->score : 0;
  const int skills = game ? game->missionSkillCount : 0;
  co_await Progress(MissionInfo::GAME, 1);
  co_await Progress(MissionInfo::ENEMYKILL, score);
  co_await Progress(MissionInfo::SKILL, skills);
  if (animator) animator->SetEnabled(false);
  SetActive(nextButton, true);
  RefreshNewMissions();
  progressing_ = false;
}

engine::Routine MissionPanel::Progress(MissionInfo::CATEGORY category, int gained) {
  if (StoredPaid(category)) co_return;
  const Row row = RowOf(category);
  const int target = row.info->maxMission;
  const int count = static_cast<int>(std::min<long long>(static_cast<long long>(ShownCount(category, *row.info)) + std::max(gained, 0), target));
  // The game mission counts every run; kills and skill uses only move when the run had some.
  if (category == MissionInfo::GAME || gained >= 1) {
    if (row.gauge) row.gauge->SetPortion(static_cast<float>(count) / static_cast<float>(target), GAUGE_TIME);
    StoreCount(category, count);
    TraceMission(category, count, target, false);
    co_await engine::Seconds(GAUGE_TIME);
    if (row.text) row.text->SetText(std::to_string(count) + " / " + std::to_string(target));
  }
  if (count >= target) co_await RewardSequence(category);
}

engine::Routine MissionPanel::RewardSequence(MissionInfo::CATEGORY category) {
  const Row row = RowOf(category);
  const int reward = row.info->reward;
  GameProperty& profile = GameProperty::Instance();
  int before = 0;
  int after = 0;
  {
    engine::PlayerPrefs::Batch batch;
    StorePaid(category, true);
    before = profile.GetRubi();
    profile.AddRubi(reward, "mission");
    after = profile.GetRubi();
  }
  TraceMission(category, row.info->maxMission, row.info->maxMission, true);

  if (animator) animator->SetEnabled(true);
  engine::ui::Image* badgeImage = row.rewardRoot ? row.rewardRoot->GetComponent<engine::ui::Image>() : nullptr;
  SetActive(row.rewardRoot, true);
  if (badgeImage && animator) badgeImage->SetEnabled(false);
  if (animator && animator->HasState(row.state)) animator->Play(row.state, 0);
  AudioController* audio = Util::GetAudioController();
  // The counting sound is driven directly: it ignores the sound setting.
  if (audio && audio->coinCount) audio->coinCount->Play();
  if (TextNumberCounter* counter = CounterOf(row.diamondText)) counter->SetNumberCounting(reward, -reward, REWARD_TIME);
  if (TextNumberCounter* counter = CounterOf(ingameTopText)) {
    counter->SetNumberCounting(before, after - before, REWARD_TIME);
    ingameTopText->SetText(std::to_string(before));  // the balance is shown rising from what it was
  }
  co_await engine::Seconds(REWARD_TIME);
  if (audio && audio->coinCount) audio->coinCount->Stop();
  if (category == MissionInfo::SKILL && animator) animator->SetEnabled(false);
  if (badgeImage) badgeImage->SetEnabled(true);
  SetActive(row.rewardRoot, false);
  SetActive(row.completeMark, true);
  GACenter::Instance().LogEvent(GACenter::CATEGORY::MISSION, row.action);
}

// ---- state dump ---------------------------------------------------------------------------------------

nlohmann::json MissionPanel::DumpState() {
  const MissionInfoParser& parser = MissionInfoParser::Instance();
  const ServerClock& clock = ServerClock::Instance();
  const Hero* hero = CurrentHero(RuntimeGameobject::Instance().gameController.get());
  const std::string recap = hero ? RecapKey(hero->lethalHit) : std::string();
  nlohmann::json out = {{"mission_start_timestamp", GameProperty::Instance().GetMissionStartTimestamp()},
                        {"recap", recap.empty() ? nlohmann::json(nullptr) : nlohmann::json(recap)},
                        {"remainTime", clock.Known() ? nlohmann::json(RemainTimeText(clock.Now())) : nlohmann::json(nullptr)}};
  GameProperty& p = GameProperty::Instance();
  const int positions[] = {p.GetMissionGameInfoIndex(), p.GetMissionEnemykillInfoIndex(), p.GetMissionSkillInfoIndex()};
  for (MissionInfo::CATEGORY category : kCategories) {
    const MissionInfo& info = parser.GetMissionInfo(category);
    out[CategoryName(category)] = {{"position", positions[category]},
                                   {"count", StoredCount(category)},
                                   {"target", info.maxMission},
                                   {"reward", info.reward},
                                   {"constraintScore", info.constraintScore},
                                   {"paid", StoredPaid(category)}};
  }
  return out;
}

}  // namespace Kelvaran
