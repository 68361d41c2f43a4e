// Splits comma-separated table text into a grid of cells.
//
// Grid: indexed [column][row], both from 0. Its size is (W + 1) columns by (L + 1) rows, where L is the
// number of lines (the text split at every LF) and W the largest number of fields on any line. A cell
// that no field fills is absent (std::nullopt), which is not the same as an empty text: the last column,
// the last row and the cells past the end of a short line are always absent.
//
// The grid keeps the lines as they are (ragged) and answers absent for the rest, so its memory follows
// the text's size, not lines × widest line (a 40 KB text of many short lines and one line of commas
// would otherwise fill gigabytes).
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Kelvaran {

using CsvCell = std::optional<std::string>;

class CsvGrid {
 public:
  // Fields per line, in order; the absent extra row and column are not stored.
  using Lines = std::vector<std::vector<std::string>>;

  // Random access over positions 0..n-1 of a view (columns of the grid, cells of a column).
  template <class Owner>
  class Iterator {
   public:
    Iterator(const Owner* owner, size_t i) : owner_(owner), i_(i) {}
    auto operator*() const { return (*owner_)[i_]; }
    Iterator& operator++() { return ++i_, *this; }
    bool operator==(const Iterator& other) const { return i_ == other.i_; }

   private:
    const Owner* owner_;
    size_t i_;
  };

  // One column: size() is the grid's row count.
  class Column {
   public:
    Column(const CsvGrid* grid, size_t x) : grid_(grid), x_(x) {}
    size_t size() const { return grid_->rowCount(); }
    CsvCell operator[](size_t y) const {
      const std::string* text = grid_->Find(x_, y);
      return text ? CsvCell(*text) : std::nullopt;
    }
    CsvCell front() const { return (*this)[0]; }
    Iterator<Column> begin() const { return {this, 0}; }
    Iterator<Column> end() const { return {this, size()}; }

   private:
    const CsvGrid* grid_;
    size_t x_;
  };

  CsvGrid() = default;
  explicit CsvGrid(Lines lines);

  // Columns: W + 1 (0 for a default-constructed grid).
  size_t size() const { return lines_.empty() ? 0 : width_ + 1; }
  bool empty() const { return size() == 0; }
  size_t rowCount() const { return lines_.empty() ? 0 : lines_.size() + 1; }
  Column operator[](size_t x) const { return {this, x}; }
  Column front() const { return (*this)[0]; }
  Iterator<CsvGrid> begin() const { return {this, 0}; }
  Iterator<CsvGrid> end() const { return {this, size()}; }

  // The text at [column, row], or nullptr when the cell is absent (also outside the grid).
  const std::string* Find(size_t column, size_t row) const {
    if (row >= lines_.size() || column >= lines_[row].size()) return nullptr;
    return &lines_[row][column];
  }
  const Lines& lines() const { return lines_; }

 private:
  Lines lines_;
  size_t width_ = 0;
};

class CSVReader {
 public:
  // The fields of one line, scanned from the left; at each position the first rule that applies:
  //  1. a comma, CR or LF: an empty field (a following comma is consumed; after CR or LF the scan moves
  //     on by one character);
  //  2. a double quote, one or more characters that are each a non-quote or a pair of quotes, and a
  //     closing quote: the text between the outer quotes, pairs still doubled;
  //  3. otherwise the longest run without comma, CR or LF.
  // One comma after the field is consumed. So "a,,b" has three fields, a trailing comma adds none, and
  // a line ending in CR gets one extra empty field.
  static std::vector<std::string> SplitCsvLine(std::string_view line);
  // The grid of csvText, with every pair of double quotes in a field turned into one.
  static CsvGrid SplitCsvGrid(std::string_view csvText);
};

}  // namespace Kelvaran
