// The daily missions, read once from the packed table "missionInfo": one list per category in table
// order. With each category's rows in ascending constraintScore, the first n positions of a list are
// the missions a best score allows.
#pragma once
#include <vector>

#include "data/Singleton.h"
#include "progression/MissionInfo.h"

namespace Kelvaran {

class CsvTable;

class MissionInfoParser : public Singleton<MissionInfoParser> {
 public:
  void Initialize() override;
  // Appends the rows of a table in the mission layout to their categories; rows of another category
  // are dropped. Throws TableError on a malformed cell, and when a category is left without a mission.
  void Read(const CsvTable& table);

  // The mission at the stored position of the category, the position clamped to the list (a stored
  // position can outlive a shorter table).
  const MissionInfo& GetGameMissionInfo() const;
  const MissionInfo& GetEnemyKillMissionInfo() const;
  const MissionInfo& GetSkillMissionInfo() const;
  const MissionInfo& GetMissionInfo(MissionInfo::CATEGORY category) const;

  // A newly drawn position: uniform among the missions whose constraintScore is below the stored best
  // score, 0 when none is.
  int GetGameMissionInfoIndex() const;
  int GetEnemyKillMissionInfoIndex() const;
  int GetSkillMissionInfoIndex() const;
  int DrawIndex(MissionInfo::CATEGORY category) const;

  const std::vector<MissionInfo>& Infos(MissionInfo::CATEGORY category) const;

  std::vector<MissionInfo> gameMissionInfos;
  std::vector<MissionInfo> enemyKillMissionInfos;
  std::vector<MissionInfo> skillMissionInfos;
};

}  // namespace Kelvaran
