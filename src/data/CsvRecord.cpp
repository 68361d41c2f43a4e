/*
 * Reads one table row as typed values. Int, Float, Bool and Text all take their text from Cell,
 * which looks the column name up in the table's header and then asks the grid for that row. The
 * typed readers reject an absent or malformed cell through Fail, which throws TableError, so a
 * value they return has passed its check. A record keeps just a pointer to its table, which must
 * therefore outlive it.
 */
#include "data/CsvRecord.h"

#include <charconv>

#include "data/CsvTable.h"
#include "data/TableError.h"

namespace Kelvaran {
namespace {
std::string_view Trim(std::string_view s) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    // Folds ASCII letters alone, so the result does not depend on the locale.
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// The cell's text without surrounding blanks and without a leading plus, which from_chars does not take
// (a sign after the plus stays, and stays invalid).
std::string_view NumberText(const std::string& cell) {
  // The view points into cell, so the caller must keep that string alive; Int and Float hold it in
  // a local.
  std::string_view digits = Trim(cell);
  // "+12" becomes "12". "++5" loses one plus and from_chars refuses the other; a lone "+" is left
  // as it is and refused too.
  if (digits.size() > 1 && digits.front() == '+' && digits[1] != '-') digits.remove_prefix(1);
  return digits;
}

}  // namespace

CsvCell CsvRecord::Cell(std::string_view column) const {
  const int x = table_->ColumnOf(column);
  if (x < 0) Fail(column, "the header has no such column");
  // Tested before the cast to size_t. A row past the last line needs no test, because Find answers
  // nullptr for it.
  if (row_ < 0) return std::nullopt;
  const std::string* text = table_->grid().Find(static_cast<size_t>(x), static_cast<size_t>(row_));
  return text ? CsvCell(*text) : std::nullopt;
}

int CsvRecord::Int(std::string_view column) const {
  const CsvCell cell = Cell(column);
  if (!cell) Fail(column, "no cell where an integer is needed");
  const std::string_view digits = NumberText(*cell);
  int value = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // Tested before the general check, which would otherwise report 2147483648 as not an integer.
  if (ec == std::errc::result_out_of_range) Fail(column, "\"" + *cell + "\" is out of the integer range");
  // from_chars stops at the first character it cannot use, so "1.5" yields 1 with end at the
  // point; comparing end with the text's end rejects it.
  if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size())
    Fail(column, "\"" + *cell + "\" is not an integer");
  return value;
}

float CsvRecord::Float(std::string_view column) const {
  const CsvCell cell = Cell(column);
  if (!cell) Fail(column, "no cell where a number is needed");
  const std::string_view digits = NumberText(*cell);
  float value = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // A number too large for a float, such as 1e99, gets the same message as malformed text, unlike
  // in Int.
  if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size())
    Fail(column, "\"" + *cell + "\" is not a number");
  return value;
}

bool CsvRecord::Bool(std::string_view column) const {
  const CsvCell cell = Cell(column);
  if (!cell) Fail(column, "no cell where a boolean is needed");
  const std::string_view word = Trim(*cell);
  if (EqualsIgnoringCase(word, "true")) return true;
  if (EqualsIgnoringCase(word, "false")) return false;
  // Numbers and empty cells end here too: 1 and 0 are not taken as booleans.
  Fail(column, "\"" + *cell + "\" is not a boolean (true or false)");
}

std::string CsvRecord::Text(std::string_view column) const {
  const CsvCell cell = Cell(column);
  // An absent cell and an empty one look alike here; a caller that must tell them apart uses Cell.
  return cell ? *cell : std::string();
}

void CsvRecord::Fail(std::string_view column, const std::string& problem) const {
  throw TableError("table \"" + table_->name() + "\", row " + std::to_string(row_) + ", column \"" +
                   std::string(column) + "\": " + problem);
}

}  // namespace Kelvaran
