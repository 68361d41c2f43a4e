// Rearranged copies of a table's text, for tests that read tables by column name.
#pragma once
#include <algorithm>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace testsupport {

// The text with the columns named a and b in its header swapped on every line, header included. Plain
// fields only (no quoted commas); lines end with LF.
inline std::string WithColumnsSwapped(const std::string& csv, std::string_view a, std::string_view b) {
  std::istringstream lines(csv);
  std::string line, out;
  size_t x = 0, y = 0;
  for (bool header = true; std::getline(lines, line); header = false) {
    std::vector<std::string> fields;
    std::istringstream in(line);
    for (std::string field; std::getline(in, field, ',');) fields.push_back(field);
    if (!line.empty() && line.back() == ',') fields.emplace_back();
    if (header) {
      x = static_cast<size_t>(std::find(fields.begin(), fields.end(), a) - fields.begin());
      y = static_cast<size_t>(std::find(fields.begin(), fields.end(), b) - fields.begin());
    }
    if (std::max(x, y) < fields.size()) std::swap(fields[x], fields[y]);
    if (!header) out += '\n';
    for (size_t i = 0; i < fields.size(); ++i) out += (i ? "," : "") + fields[i];
  }
  return out;
}

}  // namespace testsupport
