/*
 * Loads the selectable languages at the first Instance() call and registers that load under the
 * table's name.
 */
#include "data/LanguangeInfoParaser.h"

#include "data/CsvTable.h"
#include "data/TableRegistry.h"

namespace Kelvaran {
namespace {
const bool registered = TableRegistry::Add<LanguangeInfoParaser>("languageInfo");
}  // namespace

void LanguangeInfoParaser::Initialize() {
  Singleton::Initialize();
  // Read appends, so a repeated Initialize would otherwise list the languages twice.
  languageInfos.clear();
  Read(CsvTable::Load("languageInfo"));
}

void LanguangeInfoParaser::Read(const CsvTable& table) {
  table.ForEachRecord([&](const CsvRecord& r) { languageInfos.push_back(LanguageInfo{r.Text(0), r.Text(1)}); });
}

}  // namespace Kelvaran
