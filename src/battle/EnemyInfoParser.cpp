/*
 * Fills a map from the enemy table once and answers lookups with pointers into it, so callers must
 * not keep them past the singleton.
 */
#include "battle/EnemyInfoParser.h"

#include "data/CsvTable.h"
#include "data/TableRegistry.h"

namespace Kelvaran {
namespace {
const bool registered = TableRegistry::Add<EnemyInfoParser>("EnemyInfo");
}

void EnemyInfoParser::Initialize() {
  Singleton::Initialize();
  CsvTable::Load("EnemyInfo").ForEachRecord([&](const CsvRecord& r) {
    EnemyInfo info;
    info.id = r.Int(0);
    // A later row with the same id replaces the earlier one.
    infoDic[info.id] = info;
  });
}

const EnemyInfo* EnemyInfoParser::GetEnemyInfoByID(int id) const {
  const auto it = infoDic.find(id);
  return it == infoDic.end() ? nullptr : &it->second;
}

}  // namespace Kelvaran
