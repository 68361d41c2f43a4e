// The CSV line and grid rules the tables rely on.
#include "data/CSVReader.h"

#include <gtest/gtest.h>
#include <malloc.h>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZORBLAST_ASAN 1
#endif
#elif defined(__SANITIZE_ADDRESS__)
#define ZORBLAST_ASAN 1
#endif
#ifdef ZORBLAST_ASAN
#include <sanitizer/allocator_interface.h>
#endif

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

// Bytes the process holds on the heap now.
size_t HeapInUse() {
#ifdef ZORBLAST_ASAN
  return __sanitizer_get_current_allocated_bytes();
#else
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
#endif
}

TEST(CSVReader, GridMemoryFollowsTheTextNotLinesTimesWidestLine) {
  // 3000 empty lines and one line of 3000 fields: a 9 KB text. A full rectangle of cells would take
  // 3001 x 3002 optional strings, about 360 MB.
  constexpr size_t kLines = 3000, kWidth = 3000;
  std::string text(kLines, '\n');
  for (size_t i = 0; i < kWidth; ++i) text += i ? ",x" : "x";
  const size_t before = HeapInUse();
  const Kelvaran::CsvGrid grid = CSVReader::SplitCsvGrid(text);
  const size_t used = HeapInUse() - before;
  EXPECT_LT(used, size_t{4} << 20) << "bytes held by the grid of a " << text.size() << "-byte text";

  // The same grid as ever: (W + 1) x (L + 1), absent past each line's end.
  ASSERT_EQ(grid.size(), kWidth + 1);
  ASSERT_EQ(grid.front().size(), kLines + 2);
  EXPECT_EQ(grid[kWidth - 1][kLines], CsvCell("x"));
  EXPECT_EQ(grid[0][0], std::nullopt);
  EXPECT_EQ(grid[kWidth][kLines], std::nullopt);
  EXPECT_EQ(grid[kWidth - 1][kLines + 1], std::nullopt);
  EXPECT_EQ(grid[kWidth + 7][kLines + 9], std::nullopt);  // outside the grid reads absent too
}

}  // namespace
