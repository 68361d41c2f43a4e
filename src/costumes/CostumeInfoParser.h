// The costume catalogue, read once from the packed table "CostumeInfo".
#pragma once
#include <map>
#include <vector>

#include "costumes/CostumeInfo.h"
#include "data/Singleton.h"

namespace Kelvaran {

class CsvTable;

class CostumeInfoParser : public Singleton<CostumeInfoParser> {
 public:
  void Initialize() override;
  // The record of that id, or nullptr when the table has none.
  const CostumeInfo* GetCostumeInfoByID(int id) const;
  // Appends the records of a table in the catalogue's layout. Throws TableError on a malformed cell or
  // an id already read; the records before the bad row stay.
  void Read(const CsvTable& table);

  std::map<int, CostumeInfo> infoDic;
  std::vector<CostumeInfo> infoList;  // table order = display order
};

}  // namespace Kelvaran
