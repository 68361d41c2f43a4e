// The enemy table "EnemyInfo", read at first use. Only the id column is read.
#pragma once
#include <map>

#include "battle/EnemyInfo.h"
#include "data/Singleton.h"

namespace Kelvaran {

class EnemyInfoParser : public Singleton<EnemyInfoParser> {
 public:
  void Initialize() override;
  // The record of that id, or nullptr when the table has none.
  const EnemyInfo* GetEnemyInfoByID(int id) const;

  std::map<int, EnemyInfo> infoDic;
};

}  // namespace Kelvaran
