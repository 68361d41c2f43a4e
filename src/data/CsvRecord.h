// One record row of a table, with typed access to its cells by the name of their column.
#pragma once
#include <string>
#include <string_view>

#include "data/CSVReader.h"

namespace Kelvaran {

class CsvTable;

class CsvRecord {
 public:
  CsvRecord(const CsvTable& table, int row) : table_(&table), row_(row) {}

  // Grid row of this record (1 for the first record).
  int row() const { return row_; }
  // The cell of that column; absent past the end of the line or the grid. Throws TableError when the
  // header has no such column.
  CsvCell Cell(std::string_view column) const;
  // A decimal integer (optional sign, surrounding blanks allowed). Throws TableError otherwise, also
  // for an absent cell.
  int Int(std::string_view column) const;
  // A decimal real number ("1.5", "-2", "1e3"; optional sign, surrounding blanks allowed), read the same
  // in every locale. Throws TableError otherwise, also for an absent cell.
  float Float(std::string_view column) const;
  // The word true or false in any letter case (surrounding blanks allowed). Throws TableError otherwise.
  bool Bool(std::string_view column) const;
  // The text as it stands; empty for an absent cell.
  std::string Text(std::string_view column) const;
  // Throws TableError naming the table, this row and the column, for a cell that reads but does not
  // hold a value the table allows.
  [[noreturn]] void Fail(std::string_view column, const std::string& problem) const;

 private:
  const CsvTable* table_;
  int row_;
};

}  // namespace Kelvaran
