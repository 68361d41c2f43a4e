// Splits comma-separated table text into a grid of cells.
//
// Grid: indexed [column][row], both from 0. Its size is (W + 1) columns by (L + 1) rows, where L is the
// number of lines (the text split at every LF) and W the largest number of fields on any line. A cell
// that no field fills is absent (std::nullopt), which is not the same as an empty text: the last column,
// the last row and the cells past the end of a short line are always absent.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Kelvaran {

using CsvCell = std::optional<std::string>;
using CsvGrid = std::vector<std::vector<CsvCell>>;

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
