// The convention every table parser follows: the table is a packed text asset (Resources, not the
// asset bundle) split with CSVReader::SplitCsvGrid; row 0 is a header and is skipped; rows 1 to L - 1
// (every line after the first, the last line included) are the records, in file order; columns are
// taken by position.
//
//   void CostumeInfoParser::Initialize() {
//     Singleton::Initialize();
//     CsvTable::Load("CostumeInfo").ForEachRecord([&](const CsvRecord& r) {
//       list.push_back(CostumeInfo{r.Int(0), r.Text(1), r.Bool(2)});
//     });
//   }
//
// A malformed cell throws TableError out of the parser's Initialize, naming table, row and column; the
// records pushed before the bad row stay.
#pragma once
#include <string>
#include <string_view>

#include "data/CSVReader.h"
#include "data/CsvRecord.h"

namespace Kelvaran {

class CsvTable {
 public:
  // The packed text asset called name. Throws TableError when the packed resources lack it.
  static CsvTable Load(std::string name);
  // A table from text, for tables that do not come from the packed resources.
  CsvTable(std::string name, std::string_view text);

  const std::string& name() const { return name_; }
  const CsvGrid& grid() const { return grid_; }
  // Number of record rows: the lines after the header.
  int recordCount() const;
  // Calls fn(const CsvRecord&) for each record row in file order; an exception from fn stops the walk.
  template <class Fn>
  void ForEachRecord(Fn&& fn) const {
    for (int row = 1; row <= recordCount(); ++row) fn(CsvRecord(name_, grid_, row));
  }

 private:
  std::string name_;
  CsvGrid grid_;
};

}  // namespace Kelvaran
