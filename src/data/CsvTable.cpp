#include "data/CsvTable.h"

#include "data/TableError.h"
#include "platform/store/Resources.h"

namespace Kelvaran {

CsvTable CsvTable::Load(std::string name) {
  auto text = engine::Resources::LoadText(name);
  if (!text) throw TableError("table \"" + name + "\" is not among the packed resources");
  return CsvTable(std::move(name), *text);
}

CsvTable::CsvTable(std::string name, std::string_view text)
    : name_(std::move(name)), grid_(CSVReader::SplitCsvGrid(text)) {}

int CsvTable::recordCount() const {
  // The grid has L + 1 rows for L lines: the header, the records, and the absent extra row.
  return grid_.empty() ? 0 : static_cast<int>(grid_.rowCount()) - 2;
}

}  // namespace Kelvaran
