// The enemy table "EnemyInfo", read at first use: the id and the kind of each enemy.
#pragma once
#include <map>

#include "battle/EnemyInfo.h"
#include "data/Singleton.h"

namespace Kelvaran {

class CsvTable;

class EnemyInfoParser : public Singleton<EnemyInfoParser> {
 public:
  void Initialize() override;
  // The record of that id, or nullptr when the table has none.
  const EnemyInfo* GetEnemyInfoByID(int id) const;
  // Adds the records of a table in the enemy layout. Throws TableError on a malformed cell, an id
  // outside 0 to 5, or a kind other than that id's (EnemyInfo::KINDS).
  void Read(const CsvTable& table);

  std::map<int, EnemyInfo> infoDic;
};

}  // namespace Kelvaran
