#include "data/CSVReader.h"

#include <algorithm>

namespace Kelvaran {
namespace {
bool IsBreak(char c) { return c == ',' || c == '\r' || c == '\n'; }

// End (index of the closing quote) of a quoted field opening at start, or npos when none closes it. The
// body is greedy: it runs over non-quotes and quote pairs, and closes at the first lone quote. When it
// reaches the end of the line instead, it gives back up to its last quote pair and closes on that pair's
// first quote, as long as at least one character stays in the body.
size_t QuotedEnd(std::string_view line, size_t start) {
  size_t i = start + 1;
  size_t lastPair = std::string_view::npos;
  while (i < line.size()) {
    if (line[i] != '"') {
      ++i;
    } else if (i + 1 < line.size() && line[i + 1] == '"') {
      lastPair = i;
      i += 2;
    } else {
      return i > start + 1 ? i : std::string_view::npos;
    }
  }
  return lastPair != std::string_view::npos && lastPair > start + 1 ? lastPair : std::string_view::npos;
}

std::string ReplaceQuotePairs(std::string_view field) {
  std::string out;
  out.reserve(field.size());
  for (size_t i = 0; i < field.size(); ++i) {
    out.push_back(field[i]);
    if (field[i] == '"' && i + 1 < field.size() && field[i + 1] == '"') ++i;
  }
  return out;
}
}  // namespace

std::vector<std::string> CSVReader::SplitCsvLine(std::string_view line) {
  std::vector<std::string> fields;
  size_t pos = 0;
  while (pos < line.size()) {
    if (IsBreak(line[pos])) {
      fields.emplace_back();
      // The empty field consumes nothing; a comma after it is consumed, a CR or LF is stepped over.
      ++pos;
      continue;
    }
    if (line[pos] == '"') {
      if (const size_t end = QuotedEnd(line, pos); end != std::string_view::npos) {
        fields.emplace_back(line.substr(pos + 1, end - pos - 1));
        pos = end + 1;
        if (pos < line.size() && line[pos] == ',') ++pos;
        continue;
      }
    }
    size_t end = pos;
    while (end < line.size() && !IsBreak(line[end])) ++end;
    fields.emplace_back(line.substr(pos, end - pos));
    pos = end;
    if (pos < line.size() && line[pos] == ',') ++pos;
  }
  return fields;
}

CsvGrid CSVReader::SplitCsvGrid(std::string_view csvText) {
  std::vector<std::vector<std::string>> lines;
  size_t start = 0;
  while (true) {
    const size_t lf = csvText.find('\n', start);
    lines.push_back(SplitCsvLine(csvText.substr(start, lf == std::string_view::npos ? lf : lf - start)));
    if (lf == std::string_view::npos) break;
    start = lf + 1;
  }
  size_t width = 0;
  for (const auto& fields : lines) width = std::max(width, fields.size());
  CsvGrid grid(width + 1, std::vector<CsvCell>(lines.size() + 1));
  for (size_t y = 0; y < lines.size(); ++y)
    for (size_t x = 0; x < lines[y].size(); ++x) grid[x][y] = ReplaceQuotePairs(lines[y][x]);
  return grid;
}

}  // namespace Kelvaran
