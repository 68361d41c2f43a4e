// The CSV reader and the typed cell reads every table parser is built on: any text gives a grid of the
// promised shape, and a table or a cell read either gives a value or throws TableError.
#include <optional>

#include "FuzzSupport.h"
#include "data/CSVReader.h"
#include "data/CsvTable.h"
#include "data/TableError.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text = fuzz::Text(data, size);
  for (size_t start = 0, line = 0; start <= text.size() && line < 4; ++line) {
    const size_t lf = text.find('\n', start);
    const auto fields = Kelvaran::CSVReader::SplitCsvLine(text.substr(start, lf == text.npos ? lf : lf - start));
    FUZZ_CHECK(fields.size() <= text.size() + 1);
    if (lf == text.npos) break;
    start = lf + 1;
  }
  const Kelvaran::CsvGrid grid = Kelvaran::CSVReader::SplitCsvGrid(text);
  size_t lines = 1;
  for (char c : text) lines += c == '\n';
  FUZZ_CHECK(grid.rowCount() == lines + 1);
  for (size_t x = 0; x < grid.size(); ++x) FUZZ_CHECK(!grid[x][lines].has_value());

  // A header naming a column twice or leaving one unnamed is refused; any other table reads every cell
  // of every named column to a value or a TableError.
  std::optional<Kelvaran::CsvTable> table;
  try {
    table.emplace("fuzz", text);
  } catch (const Kelvaran::TableError&) {
    return 0;
  }
  FUZZ_CHECK(table->recordCount() == static_cast<int>(lines) - 1);
  for (int row = 1; row <= table->recordCount(); ++row) {
    const Kelvaran::CsvRecord r(*table, row);
    for (const std::string& column : table->columns()) {
      try { (void)r.Int(column); } catch (const Kelvaran::TableError&) {}
      try { (void)r.Float(column); } catch (const Kelvaran::TableError&) {}
      try { (void)r.Bool(column); } catch (const Kelvaran::TableError&) {}
      (void)r.Text(column);
    }
  }
  // The header check of a parser's walk passes or throws TableError; a walk that starts visits every record.
  int records = 0;
  try {
    table->ForEachRecord({"id", "kind"}, [&](const Kelvaran::CsvRecord&) { ++records; });
    FUZZ_CHECK(records == table->recordCount());
  } catch (const Kelvaran::TableError&) {
    FUZZ_CHECK(records == 0);
  }
  return 0;
}
