// The upgrade tracks, read once from the packed table "upgradeInfo"; level n is position n of a track.
#pragma once
#include <vector>

#include "data/Singleton.h"
#include "progression/UpgradeInfo.h"

namespace Kelvaran {

class CsvTable;

class UpgradeInfoParser : public Singleton<UpgradeInfoParser> {
 public:
  void Initialize() override;
  // Appends the rows of a table in the upgrade layout to their tracks. Throws TableError on a malformed
  // cell; the rows before it stay.
  void Read(const CsvTable& table);
  // The stored level of a track as it stands in the profile; 0 for an unknown code.
  int GetUpgradeLevel(int type) const;
  // The record at that position of the track, or nullptr (with a log line) past its end.
  const UpgradeInfo* GetUpgradeInfoByLevel(int type, int lv) const;
  // The track's levels; empty for an unknown code.
  const std::vector<UpgradeInfo>& GetInfosByType(int type) const;
  // The record of the stored level of a track (clamped to the track), or nullptr for an unknown code.
  const UpgradeInfo* GetCurrentUpgradeInfoBytype(int type) const;
  // The record after the stored level, or nullptr at the top level.
  const UpgradeInfo* GetNextUpgradeInfoBytype(int type) const;

  std::vector<UpgradeInfo> attackSpeedInfos;
  std::vector<UpgradeInfo> dexInfos;
  std::vector<UpgradeInfo> rageInfos;

 private:
  // The stored level clamped to the track (0 for an empty one).
  int CurrentLevel(int type) const;
};

}  // namespace Kelvaran
