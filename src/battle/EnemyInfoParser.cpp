/*
 * Fills a map of enemy records from the "EnemyInfo" table, refusing a row whose id or kind
 * disagrees with the list compiled into EnemyInfo::KINDS. Initialize empties the map and hands the
 * loaded table to Read.
 */
#include "battle/EnemyInfoParser.h"

#include <string>

#include "battle/WavePattern.h"
#include "data/CsvTable.h"
#include "data/TableRegistry.h"

namespace Kelvaran {
namespace {
const bool registered = TableRegistry::Add<EnemyInfoParser>("EnemyInfo");
const std::initializer_list<std::string_view> kColumns = {"id", "kind"};
static_assert(EnemyInfo::KINDS.size() == WavePattern::KIND_COUNT);
}  // namespace

void EnemyInfoParser::Initialize() {
  Singleton::Initialize();
  infoDic.clear();
  Read(CsvTable::Load("EnemyInfo"));
}

void EnemyInfoParser::Read(const CsvTable& table) {
  table.ForEachRecord(kColumns, [&](const CsvRecord& r) {
    EnemyInfo info;
    info.id = r.Int("id");
    info.kind = r.Text("kind");
    // Has to come before the kind check, which uses the id as an index into KINDS: with six kinds,
    // id 6 fails here.
    if (info.id < 0 || static_cast<size_t>(info.id) >= EnemyInfo::KINDS.size())
      r.Fail("id", "no enemy has id " + std::to_string(info.id) + " (ids 0 to " +
                       std::to_string(EnemyInfo::KINDS.size() - 1) + ")");
    if (info.kind != EnemyInfo::KINDS[static_cast<size_t>(info.id)])
      r.Fail("kind", "\"" + info.kind + "\", but the enemy of id " + std::to_string(info.id) + " is the " +
                         std::string(EnemyInfo::KINDS[static_cast<size_t>(info.id)]));
    // A repeated id replaces the record read earlier.
    infoDic[info.id] = info;
  });
}

const EnemyInfo* EnemyInfoParser::GetEnemyInfoByID(int id) const {
  const auto it = infoDic.find(id);
  return it == infoDic.end() ? nullptr : &it->second;
}

}  // namespace Kelvaran
