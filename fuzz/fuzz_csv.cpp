// The CSV reader and the typed cell reads every table parser is built on: any text gives a grid of the
// promised shape, and a cell read either returns a value or throws TableError.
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
  const Kelvaran::CsvTable table("fuzz", text);
  const Kelvaran::CsvGrid& grid = table.grid();
  size_t lines = 1;
  for (char c : text) lines += c == '\n';
  FUZZ_CHECK(grid.rowCount() == lines + 1);
  FUZZ_CHECK(table.recordCount() == static_cast<int>(lines) - 1);
  for (size_t x = 0; x < grid.size(); ++x) FUZZ_CHECK(!grid[x][lines].has_value());
  int records = 0;
  table.ForEachRecord([&](const Kelvaran::CsvRecord& r) {
    ++records;
    for (int column = 0; column < 6; ++column) {
      try { (void)r.Int(column); } catch (const Kelvaran::TableError&) {}
      try { (void)r.Float(column); } catch (const Kelvaran::TableError&) {}
      try { (void)r.Bool(column); } catch (const Kelvaran::TableError&) {}
      (void)r.Text(column);
    }
  });
  FUZZ_CHECK(records == table.recordCount());
  return 0;
}
