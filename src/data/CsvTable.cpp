/*
 * Builds a table from text and checks its header, so that records can find their cells by column
 * name. Load fetches the packed text and hands it to the constructor, which splits it into the
 * grid and copies the first line into columns_. ColumnOf and RequireColumns work on that copy,
 * whose names are non-empty and distinct once the constructor has returned. Header errors are
 * thrown as TableError for row 0.
 */
#include "data/CsvTable.h"

#include <algorithm>

#include "data/TableError.h"
#include "platform/store/Resources.h"

namespace Kelvaran {
namespace {
// Spreadsheets save UTF-8 with one; it would otherwise become part of the first column's name.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

std::string_view WithoutByteOrderMark(std::string_view text) {
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  return text;
}

std::string Quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }
}  // namespace

CsvTable CsvTable::Load(std::string name) {
  auto text = engine::Resources::LoadText(name);
  if (!text) throw TableError("table \"" + name + "\" is not among the packed resources");
  return CsvTable(std::move(name), *text);
}

CsvTable::CsvTable(std::string name, std::string_view text)
    : name_(std::move(name)), grid_(CSVReader::SplitCsvGrid(WithoutByteOrderMark(text))) {
  // front() needs a line. SplitCsvGrid yields at least one even for empty text, which then gives a
  // header without columns.
  if (grid_.lines().empty()) return;
  columns_ = grid_.lines().front();
  const std::string_view body = WithoutByteOrderMark(text);
  const std::string_view header = body.substr(0, body.find('\n'));
  // The grid alone cannot show where an empty last field came from, hence the look at the raw
  // line. "a,b\r" splits into "a", "b" and "", and the last is dropped; "a,," has no CR, so its
  // empty field stays and is reported below as unnamed.
  if (header.ends_with('\r') && !columns_.empty() && columns_.back().empty()) columns_.pop_back();
  for (size_t i = 0; i < columns_.size(); ++i) {
    if (columns_[i].empty())
      throw TableError("table " + Quoted(name_) + ", row 0, column " + std::to_string(i) + ": the column has no name");
    // Searches just the columns before i, so the second occurrence is the one that fails. Names
    // are compared exactly: "id" and " id" count as different.
    if (std::find(columns_.begin(), columns_.begin() + static_cast<std::ptrdiff_t>(i), columns_[i]) !=
        columns_.begin() + static_cast<std::ptrdiff_t>(i))
      FailHeader(columns_[i], "the header names it twice");
  }
}

int CsvTable::ColumnOf(std::string_view name) const {
  const auto it = std::find(columns_.begin(), columns_.end(), name);
  return it == columns_.end() ? -1 : static_cast<int>(it - columns_.begin());
}

// "id\n1\n2" has 3 lines, so rowCount() is 4 and there are 2 records. A line feed at the very end
// adds an empty line, which counts as one more record.
int CsvTable::recordCount() const {
  // The grid has L + 1 rows for L lines: the header, the records, and the absent extra row.
  return grid_.empty() ? 0 : static_cast<int>(grid_.rowCount()) - 2;
}

void CsvTable::RequireColumns(std::initializer_list<std::string_view> columns) const {
  // Since the constructor has ruled out repeated names, passing both loops means that the header
  // and the list hold the same set.
  for (const std::string& column : columns_) {
    if (std::find(columns.begin(), columns.end(), column) != columns.end()) continue;
    std::string known;
    for (std::string_view c : columns) known += (known.empty() ? "" : ", ") + std::string(c);
    FailHeader(column, "not a column of this table (its columns: " + known + ")");
  }
  for (std::string_view column : columns)
    if (ColumnOf(column) < 0) FailHeader(std::string(column), "missing from the header");
}

void CsvTable::FailHeader(const std::string& column, const std::string& problem) const {
  throw TableError("table " + Quoted(name_) + ", row 0, column " + Quoted(column) + ": " + problem);
}

}  // namespace Kelvaran
