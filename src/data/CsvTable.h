// The convention every table parser follows: the table is a packed text asset (Resources, not the
// asset bundle) split with CSVReader::SplitCsvGrid; row 0 is a header naming the columns; rows 1 to
// L - 1 (every line after the first, the last line included) are the records, in file order; cells are
// taken by the name of their column, so the columns may stand in any order.
//
//   void CostumeInfoParser::Initialize() {
//     Singleton::Initialize();
//     CsvTable::Load("CostumeInfo").ForEachRecord({"id", "name_key", "bSpecial"}, [&](const CsvRecord& r) {
//       list.push_back(CostumeInfo{r.Int("id"), r.Text("name_key"), r.Bool("bSpecial")});
//     });
//   }
//
// A header that does not name exactly the parser's columns, or a malformed cell, throws TableError out of
// the parser's Initialize, naming table, row and column; the records pushed before the bad row stay.
#pragma once
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "data/CSVReader.h"
#include "data/CsvRecord.h"

namespace Kelvaran {

class CsvTable {
 public:
  // The packed text asset called name. Throws TableError when the packed resources lack it.
  static CsvTable Load(std::string name);
  // A table from text, for tables that do not come from the packed resources. A UTF-8 byte order mark
  // before the header is no part of the first column's name, nor is the empty field that a CR line end
  // adds to the header. Throws TableError for a header that names a column twice or leaves one unnamed.
  CsvTable(std::string name, std::string_view text);

  const std::string& name() const { return name_; }
  const CsvGrid& grid() const { return grid_; }
  // The header's column names in file order.
  const std::vector<std::string>& columns() const { return columns_; }
  // Grid position of the column called name; -1 when the header has none.
  int ColumnOf(std::string_view name) const;
  // Number of record rows: the lines after the header.
  int recordCount() const;
  // Throws TableError (row 0) unless the header names exactly these columns, in any order: first for a
  // header column that is not among them, then for one of them that the header lacks.
  void RequireColumns(std::initializer_list<std::string_view> columns) const;
  // Checks the header against columns (RequireColumns), then calls fn(const CsvRecord&) for each record
  // row in file order; an exception from fn stops the walk.
  template <class Fn>
  void ForEachRecord(std::initializer_list<std::string_view> columns, Fn&& fn) const {
    RequireColumns(columns);
    for (int row = 1; row <= recordCount(); ++row) fn(CsvRecord(*this, row));
  }

 private:
  [[noreturn]] void FailHeader(const std::string& column, const std::string& problem) const;

  std::string name_;
  CsvGrid grid_;
  std::vector<std::string> columns_;
};

}  // namespace Kelvaran
