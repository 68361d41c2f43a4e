// One record row of a table, with typed access to its cells by column position.
#pragma once
#include <string>
#include <string_view>

#include "data/CSVReader.h"

namespace Kelvaran {

class CsvRecord {
 public:
  CsvRecord(std::string_view table, const CsvGrid& grid, int row) : table_(table), grid_(&grid), row_(row) {}

  // Grid row of this record (1 for the first record).
  int row() const { return row_; }
  // The cell; absent past the end of the line or the grid.
  CsvCell Cell(int column) const;
  // A decimal integer (optional sign, surrounding blanks allowed). Throws TableError otherwise, also
  // for an absent cell.
  int Int(int column) const;
  // A decimal real number ("1.5", "-2", "1e3"; optional sign, surrounding blanks allowed), read the same
  // in every locale. Throws TableError otherwise, also for an absent cell.
  float Float(int column) const;
  // The word true or false in any letter case (surrounding blanks allowed). Throws TableError otherwise.
  bool Bool(int column) const;
  // The text as it stands; empty for an absent cell.
  std::string Text(int column) const;
  // Throws TableError naming the table, this row and the column, for a cell that reads but does not
  // hold a value the table allows.
  [[noreturn]] void Fail(int column, const std::string& problem) const;

 private:
  std::string_view table_;
  const CsvGrid* grid_;
  int row_;
};

}  // namespace Kelvaran
