/*
 * Turns the rows of the costume table into records kept twice: in a map for lookups by id and in a
 * vector in table order. Initialize empties both before it reads, so running it again does not
 * trip the duplicate check. A row enters neither container until its own checks have passed.
 */
#include "costumes/CostumeInfoParser.h"

#include <string>

#include "data/CsvTable.h"
#include "data/TableRegistry.h"

namespace Kelvaran {
namespace {
const bool registered = TableRegistry::Add<CostumeInfoParser>("CostumeInfo");
const std::initializer_list<std::string_view> kColumns = {
    "index", "id", "type", "typeValue", "life", "grade", "name_key", "prefebsName", "icon", "bSpecial", "skillFireIcon",
    "skillInventory"};
}  // namespace

void CostumeInfoParser::Initialize() {
  Singleton::Initialize();
  infoDic.clear();
  infoList.clear();
  Read(CsvTable::Load("CostumeInfo"));
}

void CostumeInfoParser::Read(const CsvTable& table) {
  table.ForEachRecord(kColumns, [&](const CsvRecord& r) {
    CostumeInfo info;
    info.index = r.Int("index");
    info.id = r.Int("id");
    info.type = static_cast<CostumeInfo::TYPE>(r.Int("type"));
    info.typeValue = r.Int("typeValue");
    info.life = r.Int("life");
    info.grade = r.Int("grade");
    info.name_key = r.Text("name_key");
    info.prefebsName = r.Text("prefebsName");
    info.icon = r.Text("icon");
    info.bSpecial = r.Bool("bSpecial");
    info.skillFireIcon = r.Text("skillFireIcon");
    info.skillInventory = r.Int("skillInventory");
    // The shop sells every costume of its tabs for its typeValue, whatever the type: a negative one would
    // pay the buyer.
    if (info.grade >= 1 && info.grade <= 4 && info.typeValue < 0)
      r.Fail("typeValue",
             "price " + std::to_string(info.typeValue) + " is below 0 (a costume of grade 1 to 4 sells for it)");
    // A button sprite whose name ends in 1 has its highlighted twin ending in 2.
    if (info.skillFireIcon.size() > 1)
      info.skillFireHighlightIcon = info.skillFireIcon.substr(0, info.skillFireIcon.size() - 1) + "2";
    // Has to come before either insertion: emplace would silently keep the earlier record while
    // the list gained a second one with the same id.
    if (infoDic.contains(info.id)) r.Fail("id", "id " + std::to_string(info.id) + " is already used by an earlier row");
    // The map gets a copy and the list the original, so a later change to one record does not show
    // in the other.
    infoDic.emplace(info.id, info);
    infoList.push_back(std::move(info));
  });
}

// The pointer leads into a map node: adding records leaves it valid, clearing the map in
// Initialize does not.
const CostumeInfo* CostumeInfoParser::GetCostumeInfoByID(int id) const {
  const auto it = infoDic.find(id);
  return it == infoDic.end() ? nullptr : &it->second;
}

}  // namespace Kelvaran
