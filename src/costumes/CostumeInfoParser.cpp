#include "costumes/CostumeInfoParser.h"

#include <string>

#include "data/CsvTable.h"
#include "data/TableError.h"
#include "data/TableRegistry.h"

namespace Kelvaran {
namespace {
const bool registered = TableRegistry::Add<CostumeInfoParser>("CostumeInfo");
}  // namespace

void CostumeInfoParser::Initialize() {
  Singleton::Initialize();
  infoDic.clear();
  infoList.clear();
  Read(CsvTable::Load("CostumeInfo"));
}

void CostumeInfoParser::Read(const CsvTable& table) {
  table.ForEachRecord([&](const CsvRecord& r) {
    CostumeInfo info;
    info.index = r.Int(0);
    info.id = r.Int(1);
    info.type = static_cast<CostumeInfo::TYPE>(r.Int(2));
    info.typeValue = r.Int(3);
    info.life = r.Int(4);
    info.grade = r.Int(5);
    info.name_key = r.Text(6);
    info.prefebsName = r.Text(7);
    info.icon = r.Text(8);
    info.bSpecial = r.Bool(9);
    info.skillFireIcon = r.Text(10);
    info.skillInventory = r.Int(11);
    // The shop sells every costume of its tabs for its typeValue, whatever the type: a negative one would
    // pay the buyer.
    if (info.grade >= 1 && info.grade <= 4 && info.typeValue < 0)
      r.Fail(3, "price " + std::to_string(info.typeValue) + " is below 0 (a costume of grade 1 to 4 sells for it)");
    // A button sprite whose name ends in 1 has its highlighted twin ending in 2.
    if (info.skillFireIcon.size() > 1)
      info.skillFireHighlightIcon = info.skillFireIcon.substr(0, info.skillFireIcon.size() - 1) + "2";
    if (infoDic.contains(info.id))
      throw TableError("table \"" + table.name() + "\", row " + std::to_string(r.row()) + ", column 1: id " +
                       std::to_string(info.id) + " is already used by an earlier row");
    infoDic.emplace(info.id, info);
    infoList.push_back(std::move(info));
  });
}

const CostumeInfo* CostumeInfoParser::GetCostumeInfoByID(int id) const {
  const auto it = infoDic.find(id);
  return it == infoDic.end() ? nullptr : &it->second;
}

}  // namespace Kelvaran
