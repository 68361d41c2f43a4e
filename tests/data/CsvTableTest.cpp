// The table parser convention: a header naming the columns, records in order, typed cells by column
// name, and errors that say where the table is wrong.
#include "data/CsvTable.h"

#include <gtest/gtest.h>

#include "data/Singleton.h"
#include "data/TableError.h"

namespace {
using Kelvaran::CsvRecord;
using Kelvaran::CsvTable;
using Kelvaran::TableError;

// Turns the outcome of a call into text that can be compared. Only TableError is caught; another
// exception type leaves this function and fails the test. The message is copied into the returned
// string before the exception is destroyed.
std::string ErrorOf(const std::function<void()>& fn) {
  try {
    fn();
  } catch (const TableError& e) {
    return e.what();
  }
  return "no error";
}

TEST(CsvTable, RecordsAreTheRowsAfterTheHeaderInFileOrder) {
  // None of these texts ends in a line break, because the empty last line would count as one more
  // record: further down, "a\ntrue\n" reaches a row 2. A table with only a header has no records
  // and is no error.
  const struct {
    std::string text;
    std::vector<std::string> firstCells;
  } cases[] = {
      {"code,name\n1,a\n2,b\n3,c", {"1", "2", "3"}},
      {"code,name", {}},
      {"code,name\r\n1,a\r\n2,b", {"1", "2"}},
  };
  for (const auto& c : cases) {
    const CsvTable table("T", c.text);
    std::vector<std::string> seen;
    // Row numbers count records from 1, leaving 0 for the header, as the header errors below show.
    std::vector<int> rows;
    table.ForEachRecord({"code", "name"}, [&](const CsvRecord& r) {
      seen.push_back(r.Text("code"));
      rows.push_back(r.row());
    });
    EXPECT_EQ(seen, c.firstCells) << c.text;
    EXPECT_EQ(table.recordCount(), static_cast<int>(c.firstCells.size()));
    for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i], static_cast<int>(i) + 1);
  }
}

TEST(CsvTable, TypedCells) {
  // Numbers may have blanks around them and a leading plus sign, booleans may be in any of the
  // letter cases used here, and an empty text cell reads as an empty string. 2147483647 is the
  // largest 32-bit int; the next number up is refused in the test below.
  const CsvTable table("EnemyInfo",
                       "i,b,t,f\n"
                       "42,true,plain,1.5\n"
                       " -7 ,FALSE,\"quoted, with comma\",-2\n"
                       "+3,False,,1e3\n"
                       "2147483647,TRUE,x, +0.25 ");
  std::vector<std::tuple<int, bool, std::string, float>> records;
  table.ForEachRecord({"i", "b", "t", "f"}, [&](const CsvRecord& r) {
    records.emplace_back(r.Int("i"), r.Bool("b"), r.Text("t"), r.Float("f"));
  });
  // The floats can be compared exactly because 1.5, -2, 1000 and 0.25 all have exact binary forms.
  const std::vector<std::tuple<int, bool, std::string, float>> expected = {
      {42, true, "plain", 1.5f}, {-7, false, "quoted, with comma", -2.0f}, {3, false, "", 1000.0f},
      {2147483647, true, "x", 0.25f}};
  EXPECT_EQ(records, expected);
}

TEST(CsvTable, MalformedCellsNameTableRowAndColumn) {
  // Selects both the accessor that reads the cell and the valid value for the rows around it.
  enum Kind { kInt, kBool, kFloat };
  // An empty cell between two commas is present, so it is reported as malformed. A cell that does
  // not exist has its own message, checked after the loop.
  const struct {
    std::string cell;
    Kind kind;
    std::string message;
  } cases[] = {
      {"abc", kInt, R"(table "EnemyInfo", row 3, column "c": "abc" is not an integer)"},
      {"", kInt, R"(table "EnemyInfo", row 3, column "c": "" is not an integer)"},
      {"4.5", kInt, R"(table "EnemyInfo", row 3, column "c": "4.5" is not an integer)"},
      {"12abc", kInt, R"(table "EnemyInfo", row 3, column "c": "12abc" is not an integer)"},
      {"+-1", kInt, R"(table "EnemyInfo", row 3, column "c": "+-1" is not an integer)"},
      {"2147483648", kInt, R"(table "EnemyInfo", row 3, column "c": "2147483648" is out of the integer range)"},
      {"yes", kBool, R"(table "EnemyInfo", row 3, column "c": "yes" is not a boolean (true or false))"},
      {"1", kBool, R"(table "EnemyInfo", row 3, column "c": "1" is not a boolean (true or false))"},
      {"1.5.2", kFloat, R"(table "EnemyInfo", row 3, column "c": "1.5.2" is not a number)"},
      {"1.5f", kFloat, R"(table "EnemyInfo", row 3, column "c": "1.5f" is not a number)"},
      {"", kFloat, R"(table "EnemyInfo", row 3, column "c": "" is not a number)"},
  };
  for (const auto& c : cases) {
    // Rows 1 and 2 are read before the bad one, so their value must suit the accessor: "1" is
    // itself refused as a boolean.
    const std::string good = c.kind == kBool ? "true" : "1";
    // For "abc" the rows are "1,1,1,x", "2,2,1,x", "3,3,abc,x" and "4,4,1,x". The first two read
    // well and the third throws, so the message must say row 3 and column "c".
    const CsvTable table("EnemyInfo", "a,b,c,d\n1,1," + good + ",x\n2,2," + good + ",x\n3,3," + c.cell + ",x\n4,4," + good + ",x");
    const std::string error = ErrorOf([&] {
      table.ForEachRecord({"a", "b", "c", "d"}, [&](const CsvRecord& r) {
        // The values read are dropped; only the exception matters here.
        if (c.kind == kInt) r.Int("c");
        if (c.kind == kBool) r.Bool("c");
        if (c.kind == kFloat) r.Float("c");
      });
    });
    EXPECT_EQ(error, c.message);
  }
  // An absent cell: past the end of a short line, and the empty last line of a text ending in a break.
  EXPECT_EQ(ErrorOf([] {
              // The record "1" has one cell while the header names two columns, so "b" has no cell
              // in row 1.
              CsvTable("T", "a,b\n1").ForEachRecord({"a", "b"}, [](const CsvRecord& r) { r.Int("b"); });
            }),
            R"(table "T", row 1, column "b": no cell where an integer is needed)");
  // Row 1 reads as true. The final line break leaves an empty line that is visited as row 2, where
  // no cell exists.
  EXPECT_EQ(ErrorOf([] { CsvTable("T", "a\ntrue\n").ForEachRecord({"a"}, [](const CsvRecord& r) { r.Bool("a"); }); }),
            R"(table "T", row 2, column "a": no cell where a boolean is needed)");
  // A column the parser reads without asking for it.
  EXPECT_EQ(ErrorOf([] { CsvTable("T", "a\nx").ForEachRecord({"a"}, [](const CsvRecord& r) { r.Text("b"); }); }),
            R"(table "T", row 1, column "b": the header has no such column)");
}

// The header says which cell is which: the same records whatever the order of the columns, with a byte
// order mark or CR LF line ends; a header that does not name exactly the parser's columns is refused.
TEST(CsvTable, CellsAreFoundByTheNamesOfTheHeader) {
  // The expected reading of two records, each as id, name and alive followed by a bar, whatever
  // order the columns have in the text.
  const std::string records = "1 ann true|2 bob false|";
  // Header errors carry row 0. A column with no name is given by its position counted from 0, so
  // the gap in "id,,name,alive" is column 1. With an empty text the first column the parser asks
  // for, "id", is the one reported. A byte order mark is dropped only at the start of the text;
  // elsewhere it stays part of the column's name.
  const struct {
    const char* what;
    std::string text;
    std::string readsOrError;
  } cases[] = {
      {"the parser's order", "id,name,alive\n1,ann,true\n2,bob,false", records},
      {"columns swapped, header included", "alive,name,id\ntrue,ann,1\nfalse,bob,2", records},
      {"byte order mark", "\xEF\xBB\xBFid,alive,name\n1,true,ann\n2,false,bob", records},
      {"CR LF line ends", "name,id,alive\r\nann,1,true\r\nbob,2,false", records},
      {"a column missing", "id,alive\n1,true", R"(table "T", row 0, column "name": missing from the header)"},
      {"no header at all", "", R"(table "T", row 0, column "id": missing from the header)"},
      {"a column renamed", "id,nom,alive\n1,ann,true",
       R"(table "T", row 0, column "nom": not a column of this table (its columns: id, name, alive))"},
      {"a column more", "id,name,alive,age\n1,ann,true,3",
       R"(table "T", row 0, column "age": not a column of this table (its columns: id, name, alive))"},
      {"a byte order mark past the start", "id,\xEF\xBB\xBFname,alive\n1,ann,true",
       "table \"T\", row 0, column \"\xEF\xBB\xBFname\": not a column of this table (its columns: id, name, alive)"},
      {"a column twice", "id,name,alive,id\n1,ann,true,1",
       R"(table "T", row 0, column "id": the header names it twice)"},
      {"a column without a name", "id,,name,alive\n1,,ann,true",
       R"(table "T", row 0, column 1: the column has no name)"},
  };
  for (const auto& c : cases) {
    std::string reads;
    const std::string error = ErrorOf([&] {
      CsvTable("T", c.text).ForEachRecord({"id", "name", "alive"}, [&](const CsvRecord& r) {
        reads += std::to_string(r.Int("id")) + " " + r.Text("name") + " " + (r.Bool("alive") ? "true" : "false") + "|";
      });
    });
    // If an error was thrown its message is compared, and anything read before it is left out of
    // the comparison.
    EXPECT_EQ(error == "no error" ? reads : error, c.readsOrError) << c.what;
  }
}

TEST(CsvTable, LoadNamesATableMissingFromThePackedResources) {
  // This error concerns the whole table, so it names no row or column.
  EXPECT_EQ(ErrorOf([] { CsvTable::Load("NoSuchTable"); }), R"(table "NoSuchTable" is not among the packed resources)");
}

// A parser in the shape every table parser has: its Initialize fails on row 3.
class BrokenParser : public Kelvaran::Singleton<BrokenParser> {
 public:
  std::vector<int> list;
  int initializeCount = 0;
  void Initialize() override {
    Singleton::Initialize();
    // Counted before the parsing that throws, so the failed attempt is included.
    ++initializeCount;
    CsvTable("Broken", "code\n10\n20\nx\n40").ForEachRecord({"code"}, [&](const CsvRecord& r) {
      // On row 3 Int throws before push_back runs, so the list keeps 10 and 20 and never sees 40.
      list.push_back(r.Int("code"));
    });
  }

 private:
  // The constructor is private, so the singleton base needs friendship to create the one instance.
  friend class Kelvaran::Singleton<BrokenParser>;
  BrokenParser() = default;
};

TEST(CsvTable, FailureReachesTheFirstCallerAndRecordsBeforeTheBadRowStay) {
  // This has to be the first use of the parser in the process: the first Instance() call runs
  // Initialize and lets its exception through.
  EXPECT_EQ(ErrorOf([] { BrokenParser::Instance(); }),
            R"(table "Broken", row 3, column "code": "x" is not an integer)");
  // The second call returns the instance without parsing again. Another attempt would throw here,
  // raise the count to 2 and append 10 and 20 once more.
  BrokenParser& parser = BrokenParser::Instance();
  EXPECT_EQ(parser.list, (std::vector<int>{10, 20}));
  EXPECT_EQ(parser.initializeCount, 1);
}

}  // namespace
