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

CsvGrid::CsvGrid(Lines lines) : lines_(std::move(lines)) {
  for (const auto& fields : lines_) width_ = std::max(width_, fields.size());
}

CsvGrid CSVReader::SplitCsvGrid(std::string_view csvText) {
  CsvGrid::Lines lines;
  size_t start = 0;
  while (true) {
    const size_t lf = csvText.find('\n', start);
    auto& fields = lines.emplace_back(SplitCsvLine(csvText.substr(start, lf == std::string_view::npos ? lf : lf - start)));
    for (auto& field : fields) field = ReplaceQuotePairs(field);
    fields.shrink_to_fit();
    if (lf == std::string_view::npos) break;
    start = lf + 1;
  }
  return CsvGrid(std::move(lines));
}

}  // namespace Kelvaran
