// The languages of the selection list, read once from the packed table "languageInfo" (columns title
// and code), in table order.
#pragma once
#include <vector>

#include "data/LanguageInfo.h"
#include "data/Singleton.h"

namespace Kelvaran {

class CsvTable;

class LanguangeInfoParaser : public Singleton<LanguangeInfoParaser> {
 public:
  void Initialize() override;
  // Appends the records of a table in the list's layout.
  void Read(const CsvTable& table);

  std::vector<LanguageInfo> languageInfos;

 private:
  friend class Singleton<LanguangeInfoParaser>;
  LanguangeInfoParaser() = default;
};

}  // namespace Kelvaran
