// The CSV line and grid rules the tables rely on.
#include "data/CSVReader.h"

#include <gtest/gtest.h>

namespace {
using Kelvaran::CsvCell;
using Kelvaran::CSVReader;
using Fields = std::vector<std::string>;

TEST(CSVReader, SplitCsvLine) {
  const struct {
    std::string line;
    Fields fields;
  } cases[] = {
      {"a,b,c", {"a", "b", "c"}},
      {"a,,b", {"a", "", "b"}},                     // two commas: an empty field between
      {"a,b,", {"a", "b"}},                         // a trailing comma adds no field
      {",a", {"", "a"}},
      {"a,b\r", {"a", "b", ""}},                    // CR LF tables: one extra empty field
      {"\r", {""}},
      {"\r,", {"", ""}},
      {"", {}},
      {" a , b ", {" a ", " b "}},                  // blanks belong to the field
      {"\"x,y\",z", {"x,y", "z"}},                  // a quoted comma is no separator
      {"\"say \"\"hi\"\"\",2", {"say \"\"hi\"\"", "2"}},  // pairs stay doubled in the line
      {"\"\",b", {"\"\"", "b"}},                    // two quotes alone: not a quoted field
      {"ab\"c,d", {"ab\"c", "d"}},                  // a quote inside an unquoted field stays
      {"\"a\"b,c", {"a", "b", "c"}},                // text right after the closing quote is a new field
      {"\"open,x", {"\"open", "x"}},                // no closing quote: read unquoted
      {"\"a\"\"", {"a", "\""}},                     // at the end, the body gives back its last pair
      {"\"a\r\",b", {"a\r", "b"}},                  // CR inside quotes is text
  };
  for (const auto& c : cases) EXPECT_EQ(CSVReader::SplitCsvLine(c.line), c.fields) << '[' << c.line << ']';
}

// Cells as "text" or "-" for absent, column by column.
std::vector<std::vector<std::string>> Render(const Kelvaran::CsvGrid& grid) {
  std::vector<std::vector<std::string>> out;
  for (const auto& column : grid) {
    out.emplace_back();
    for (const CsvCell& cell : column) out.back().push_back(cell ? "'" + *cell + "'" : "-");
  }
  return out;
}

TEST(CSVReader, SplitCsvGrid) {
  using Cols = std::vector<std::vector<std::string>>;
  const struct {
    std::string text;
    Cols columns;
  } cases[] = {
      // Header of two fields and two records: 3 columns by 4 rows, column 2 and row 3 absent.
      {"h1,h2\nr1a,r1b\nr2a,r2b",
       {{"'h1'", "'r1a'", "'r2a'", "-"}, {"'h2'", "'r1b'", "'r2b'", "-"}, {"-", "-", "-", "-"}}},
      // A short line leaves its missing cells absent; the widest line sets the width.
      {"a,b,c\nd", {{"'a'", "'d'", "-"}, {"'b'", "-", "-"}, {"'c'", "-", "-"}, {"-", "-", "-"}}},
      // CR LF: one extra empty (not absent) field per line; a final line break adds an empty last line.
      {"h1,h2\r\nr1,r2\r\n",
       {{"'h1'", "'r1'", "-", "-"}, {"'h2'", "'r2'", "-", "-"}, {"''", "''", "-", "-"}, {"-", "-", "-", "-"}}},
      // Quotes: a quoted comma, a doubled quote inside quotes, and a field of just two quotes.
      {"\"x,y\",\"say \"\"hi\"\"\",\"\"", {{"'x,y'", "-"}, {"'say \"hi\"'", "-"}, {"'\"'", "-"}, {"-", "-"}}},
      {"", {{"-", "-"}}},
  };
  for (const auto& c : cases) EXPECT_EQ(Render(CSVReader::SplitCsvGrid(c.text)), c.columns) << '[' << c.text << ']';
}

}  // namespace
