/*
 * Turns the mission table into one list per category and answers by position in those lists.
 * Initialize empties the lists and has Read fill them; a lookup then clamps the position kept in
 * the profile and returns the mission there. Drawing takes the best score from the profile but
 * stores nothing, so a caller must save the drawn position for later lookups to find it.
 */
#include "progression/MissionInfoParser.h"

#include <algorithm>
#include <string>

#include "data/CsvTable.h"
#include "data/GameProperty.h"
#include "data/TableError.h"
#include "data/TableRegistry.h"
#include "platform/core/Random.h"

namespace Kelvaran {
namespace {
const bool registered = TableRegistry::Add<MissionInfoParser>("missionInfo");
// The description names the row for whoever edits the table; the game titles a mission itself.
const std::initializer_list<std::string_view> kColumns = {"description", "category", "index",
                                                          "maxMission", "reward", "constraintScore"};

int StoredIndex(MissionInfo::CATEGORY category) {
  GameProperty& profile = GameProperty::Instance();
  switch (category) {
    case MissionInfo::GAME: return profile.GetMissionGameInfoIndex();
    case MissionInfo::ENEMYKILL: return profile.GetMissionEnemykillInfoIndex();
    case MissionInfo::SKILL: return profile.GetMissionSkillInfoIndex();
  }
  return 0;
}
}  // namespace

void MissionInfoParser::Initialize() {
  Singleton::Initialize();
  // Read appends, so a second Initialize without clearing would turn a list of 3 into one of 6 and
  // count the same missions twice in a draw.
  gameMissionInfos.clear();
  enemyKillMissionInfos.clear();
  skillMissionInfos.clear();
  Read(CsvTable::Load("missionInfo"));
}

void MissionInfoParser::Read(const CsvTable& table) {
  table.ForEachRecord(kColumns, [&](const CsvRecord& r) {
    MissionInfo info;
    const int category = r.Int("category");
    info.index = r.Int("index");
    info.maxMission = r.Int("maxMission");
    info.reward = r.Int("reward");
    info.constraintScore = r.Int("constraintScore");
    // Stands after the numeric cells, so a malformed number is an error even in a dropped row, but
    // before the checks below, so a dropped row may carry a target of 0.
    if (category < MissionInfo::GAME || category > MissionInfo::SKILL) return;
    // A target below 1 would count as completed before any progress and pay every run.
    if (info.maxMission < 1) r.Fail("maxMission", "a mission needs a target of at least 1");
    if (info.reward < 0) r.Fail("reward", "a mission needs a reward of at least 0");
    info.category = static_cast<MissionInfo::CATEGORY>(category);
    std::vector<MissionInfo>& list = category == MissionInfo::GAME        ? gameMissionInfos
                                     : category == MissionInfo::ENEMYKILL ? enemyKillMissionInfos
                                                                          : skillMissionInfos;
    list.push_back(info);
  });
  // GetMissionInfo takes size - 1 as the last position; an empty list would make that -1, and
  // std::clamp needs a lower bound no greater than the upper.
  for (const auto* list : {&gameMissionInfos, &enemyKillMissionInfos, &skillMissionInfos})
    if (list->empty()) throw TableError("table \"" + table.name() + "\": every category needs a mission");
}

const std::vector<MissionInfo>& MissionInfoParser::Infos(MissionInfo::CATEGORY category) const {
  switch (category) {
    case MissionInfo::ENEMYKILL: return enemyKillMissionInfos;
    case MissionInfo::SKILL: return skillMissionInfos;
    case MissionInfo::GAME: break;
  }
  return gameMissionInfos;
}

const MissionInfo& MissionInfoParser::GetMissionInfo(MissionInfo::CATEGORY category) const {
  const auto& list = Infos(category);
  const int last = static_cast<int>(list.size()) - 1;
  // With 5 missions a stored 7 gives position 4 and a stored -1 gives 0. The reference points into
  // the list, so refilling the list invalidates it.
  return list[static_cast<size_t>(std::clamp(StoredIndex(category), 0, last))];
}

const MissionInfo& MissionInfoParser::GetGameMissionInfo() const { return GetMissionInfo(MissionInfo::GAME); }
const MissionInfo& MissionInfoParser::GetEnemyKillMissionInfo() const {
  return GetMissionInfo(MissionInfo::ENEMYKILL);
}
const MissionInfo& MissionInfoParser::GetSkillMissionInfo() const { return GetMissionInfo(MissionInfo::SKILL); }

int MissionInfoParser::DrawIndex(MissionInfo::CATEGORY category) const {
  const int best = GameProperty::Instance().GetBestScore();
  const auto& list = Infos(category);
  // The comparison is strict: scores 0, 100 and 500 with a best of 100 count 1, leaving position
  // 0. The count stands for leading positions, so an unsorted 500, 0 would offer the 500 mission.
  const int allowed =
      static_cast<int>(std::count_if(list.begin(), list.end(), [best](const MissionInfo& m) { return m.constraintScore < best; }));
  return allowed > 0 ? engine::Random::Range(0, allowed) : 0;
}

int MissionInfoParser::GetGameMissionInfoIndex() const { return DrawIndex(MissionInfo::GAME); }
int MissionInfoParser::GetEnemyKillMissionInfoIndex() const { return DrawIndex(MissionInfo::ENEMYKILL); }
int MissionInfoParser::GetSkillMissionInfoIndex() const { return DrawIndex(MissionInfo::SKILL); }

}  // namespace Kelvaran
