/*
 * Applies the mission rules to whichever slot row it is given, reaching the profile through the
 * row's member pointers, so no rule branches on the category. Counts, positions, paid flags and
 * the day's start live in GameProperty; nothing is cached here. For a finished run, Add comes
 * first and Pay follows if it reports completion. Renew later reopens the paid slots.
 */
#include "progression/DailyMissions.h"

#include <algorithm>

#include "data/GameProperty.h"
#include "data/Util.h"
#include "platform/core/Trace.h"
#include "platform/store/PlayerPrefs.h"
#include "progression/MissionInfoParser.h"
#include "startup/ServerClock.h"

namespace Kelvaran {
namespace {
using P = GameProperty;

// Values follow the order of Slot's members. The member pointers are called without a null check,
// so a new row must fill every one of them.
const std::array<DailyMissions::Slot, 3> kSlots = {{
    {MissionInfo::GAME, "game", &MissionRun::games, &P::GetMissionGameCount, &P::SetMissionGameCount,
     &P::GetMissionGameInfoIndex, &P::SetMissionGameInfoIndex, &P::GetMissionGameRewarded,
     &P::SetMissionGameRewarded, "Play game ", " times", "success_game"},
    {MissionInfo::ENEMYKILL, "enemykill", &MissionRun::score, &P::GetMissionEnemykillCount,
     &P::SetMissionEnemykillCount, &P::GetMissionEnemykillInfoIndex, &P::SetMissionEnemykillInfoIndex,
     &P::GetMissionEnemykillRewarded, &P::SetMissionEnemykillRewarded, "Kill ", " enemies", "success_enemy"},
    {MissionInfo::SKILL, "skill", &MissionRun::missionSkillCount, &P::GetMissionSkillCount, &P::SetMissionSkillCount,
     &P::GetMissionSkillInfoIndex, &P::SetMissionSkillInfoIndex, &P::GetMissionSkillRewarded,
     &P::SetMissionSkillRewarded, "Use skill ", " times", "success_skill"},
}};

void TraceMission(const DailyMissions::Slot& slot, int count, int target, bool paid) {
  engine::Trace::Event("mission", {{"category", slot.name}, {"count", count}, {"target", target}, {"paid", paid}});
}
}  // namespace

const std::array<DailyMissions::Slot, 3>& DailyMissions::Slots() { return kSlots; }

const DailyMissions::Slot& DailyMissions::Of(MissionInfo::CATEGORY category) {
  const auto* slot = std::find_if(kSlots.begin(), kSlots.end(), [category](const Slot& s) { return s.category == category; });
  // A category without a row gets the first one, game, so the returned reference is valid for any
  // input.
  return slot != kSlots.end() ? *slot : kSlots.front();
}

bool DailyMissions::Paid(const Slot& slot) { return (GameProperty::Instance().*slot.paid)(); }

int DailyMissions::Count(const Slot& slot, const MissionInfo& mission) {
  // Only the value read is clamped, not the stored one: with a target of 10, a stored 12 reads as
  // 10 and a stored -3 as 0.
  return std::clamp((GameProperty::Instance().*slot.count)(), 0, mission.maxMission);
}

std::string DailyMissions::Title(const Slot& slot, int target) {
  return slot.titleHead + std::to_string(target) + slot.titleTail;
}

int DailyMissions::PaidCount() {
  return static_cast<int>(std::count_if(kSlots.begin(), kSlots.end(), [](const Slot& s) { return Paid(s); }));
}

void DailyMissions::Renew() {
  const MissionInfoParser& parser = MissionInfoParser::Instance();
  GameProperty& profile = GameProperty::Instance();
  for (const Slot& slot : kSlots) {
    // With nothing paid, the whole call changes nothing.
    if (!Paid(slot)) continue;
    // The new mission and the cleared flag are stored together: never a fresh mission marked as paid.
    engine::PlayerPrefs::Batch batch;
    (profile.*slot.setCount)(0);
    (profile.*slot.setPosition)(parser.DrawIndex(slot.category));
    (profile.*slot.setPaid)(false);
    TraceMission(slot, 0, parser.GetMissionInfo(slot.category).maxMission, false);
  }
}

bool DailyMissions::DayOver() {
  const ServerClock& clock = ServerClock::Instance();
  return clock.Known() &&
         Util::Differance(static_cast<double>(clock.Now()), GameProperty::Instance().GetMissionStartTimestamp()).count() > 0;
}

void DailyMissions::StartDay() {
  const ServerClock& clock = ServerClock::Instance();
  if (clock.Known()) GameProperty::Instance().SetMissionStartTimestamp(static_cast<double>(clock.Now()));
}

DailyMissions::Progress DailyMissions::Add(const Slot& slot, const MissionInfo& mission, const MissionRun& run) {
  // Completed is false here so that a caller acting on it does not pay the same mission twice.
  if (Paid(slot)) return {Count(slot, mission), false, false};
  const int gained = std::max(run.*slot.counts, 0);
  const int target = mission.maxMission;
  Progress progress;
  // The sum is made in long long so that a huge gain cannot overflow before the cut. A count of 8
  // plus 5 with a target of 10 stores 10.
  progress.count = static_cast<int>(std::min<long long>(static_cast<long long>(Count(slot, mission)) + gained, target));
  progress.moved = gained >= 1;
  // Does not depend on moved: a mission stored at its target but still unpaid is reported as due
  // even when the run brought nothing.
  progress.completed = progress.count >= target;
  if (progress.moved) {
    (GameProperty::Instance().*slot.setCount)(progress.count);
    TraceMission(slot, progress.count, target, false);
  }
  return progress;
}

// Does not check the paid flag itself. Call it only after Add reports completed, since each call
// adds the reward.
DailyMissions::Payment DailyMissions::Pay(const Slot& slot, const MissionInfo& mission) {
  GameProperty& profile = GameProperty::Instance();
  Payment payment;
  {
    // Keeps the flag and the reward in one stored change, so neither is saved without the other.
    // The inner scope closes the batch before the payment is traced.
    engine::PlayerPrefs::Batch batch;
    (profile.*slot.setPaid)(true);
    payment.before = profile.GetRubi();
    profile.AddRubi(mission.reward, "mission");
    payment.after = profile.GetRubi();
  }
  TraceMission(slot, mission.maxMission, mission.maxMission, true);
  return payment;
}

nlohmann::json DailyMissions::Dump() {
  const MissionInfoParser& parser = MissionInfoParser::Instance();
  GameProperty& profile = GameProperty::Instance();
  nlohmann::json out = {{"mission_start_timestamp", profile.GetMissionStartTimestamp()}};
  for (const Slot& slot : kSlots) {
    const MissionInfo& mission = parser.GetMissionInfo(slot.category);
    // The count here is the raw stored value, unlike the clamped one from Count, so it can differ
    // from what the screen shows.
    out[slot.name] = {{"position", (profile.*slot.position)()},
                      {"count", (profile.*slot.count)()},
                      {"target", mission.maxMission},
                      {"reward", mission.reward},
                      {"constraintScore", mission.constraintScore},
                      {"paid", Paid(slot)}};
  }
  return out;
}

}  // namespace Kelvaran
