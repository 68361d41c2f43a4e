/*
 * Loads the selectable languages from their packed table into the singleton's list when the
 * instance is first touched.
 */
#include "data/LanguangeInfoParaser.h"

#include "data/CsvTable.h"
#include "data/TableRegistry.h"

namespace Kelvaran {
namespace {
const bool registered = TableRegistry::Add<LanguangeInfoParaser>("languageInfo");
const std::initializer_list<std::string_view> kColumns = {"title", "code"};
}  // namespace

void LanguangeInfoParaser::Initialize() {
  Singleton::Initialize();
  // Read only appends, so without this a repeated Initialize would list each language twice.
  languageInfos.clear();
  Read(CsvTable::Load("languageInfo"));
}

void LanguangeInfoParaser::Read(const CsvTable& table) {
  table.ForEachRecord(kColumns, [&](const CsvRecord& r) {
    // Filled by position: the order must match LanguageInfo's member order.
    languageInfos.push_back(LanguageInfo{r.Text("title"), r.Text("code")});
  });
}

}  // namespace Kelvaran
