// The costume table as shipped, and the parsing rules of the catalogue.
#include <gtest/gtest.h>

#include <set>
#include <tuple>

#include "costumes/CostumeInfoParser.h"
#include "costumes/ProfileFixture.h"
#include "data/CsvTable.h"
#include "data/TableError.h"
#include "platform/store/Resources.h"
#include "support/CsvColumns.h"

namespace {
using namespace Kelvaran;

// Reads the costume table in two ways: as shipped, through the parser's shared instance, and as
// short CSV texts given to fresh parsers. The inherited fixture points the engine at the build's
// data folder before each test. The small texts are kHeader plus rows from Row, so a case spells
// out just the cells it is about. After a read, infoList and infoDic must agree in size, and a
// read that throws keeps the records parsed before the bad row.
class CostumeCatalogue : public zorblast_test::ProfileFixture {};

TEST_F(CostumeCatalogue, ShippedTableKeepsTheGameRules) {
  const auto& parser = CostumeInfoParser::Instance();
  const auto& list = parser.infoList;
  ASSERT_GE(list.size(), 30u);
  EXPECT_EQ(parser.infoDic.size(), list.size());  // ids unique

  std::set<int> grades;
  std::set<std::string> skillIcons;
  int specials = 0;
  for (const CostumeInfo& c : list) {
    SCOPED_TRACE(c.id);
    grades.insert(c.grade);
    EXPECT_GE(c.life, 1);
    EXPECT_LE(c.life, 3);
    EXPECT_GE(c.skillInventory, 1);
    EXPECT_LE(c.skillInventory, 3);
    // The three names are derived from the id: 10016 must carry costume_10016, icon_10016 and
    // costume_name_10016.
    EXPECT_EQ(c.prefebsName, "costume_" + std::to_string(c.id));
    EXPECT_EQ(c.icon, "icon_" + std::to_string(c.id));
    EXPECT_EQ(c.name_key, "costume_name_" + std::to_string(c.id));
    if (c.bSpecial) {
      ++specials;
      // An assertion that stops the test, because back() on an empty string is undefined.
      ASSERT_FALSE(c.skillFireIcon.empty());
      EXPECT_EQ(c.skillFireIcon.back(), '1');
      skillIcons.insert(c.skillFireIcon);
    }
    // Comparing two booleans checks both directions: 10035 has grade 4, and no other costume has
    // it.
    EXPECT_EQ(c.grade == 4, c.id == 10035);
  }
  EXPECT_EQ(grades, (std::set<int>{1, 2, 3, 4}));
  EXPECT_EQ(specials, 7);
  // The set drops duplicates, so seven names for seven specials means that no two share an icon.
  EXPECT_EQ(skillIcons.size(), 7u);

  const CostumeInfo* start = parser.GetCostumeInfoByID(10000);
  ASSERT_NE(start, nullptr);
  EXPECT_EQ(start->grade, 1);
  const CostumeInfo* special = parser.GetCostumeInfoByID(10035);
  ASSERT_NE(special, nullptr);
  EXPECT_TRUE(special->bSpecial);
  EXPECT_EQ(parser.GetCostumeInfoByID(99999), nullptr);

  // A tab's random unlock costs the typeValue of its last costume: it must be a price, growing by grade.
  int previousTabPrice = 0;
  for (int grade = 1; grade <= 4; ++grade) {
    // The loop does not stop at the first match, so this ends on the grade's last costume in table
    // order.
    const CostumeInfo* last = nullptr;
    for (const CostumeInfo& c : list)
      if (c.grade == grade) last = &c;
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->type, CostumeInfo::RUBI) << "grade " << grade;
    EXPECT_GT(last->typeValue, previousTabPrice);
    previousTabPrice = last->typeValue;
  }
}

constexpr const char* kHeader =
    "index,id,type,typeValue,life,grade,name_key,prefebsName,icon,bSpecial,skillFireIcon,skillInventory\n";

// The row has no line break at its end; callers put one between rows. Values are not quoted, so a
// comma in an argument would shift the columns after it.
std::string Row(int id, const std::string& bSpecial, const std::string& icon) {
  return "0," + std::to_string(id) + ",2,100,1,1,costume_name_x,costume_x,icon_x," + bSpecial + "," + icon + ",1";
}

TEST_F(CostumeCatalogue, HighlightIconReplacesTheLastCharacterByTwo) {
  struct Case {
    std::string skillFireIcon;
    std::optional<std::string> highlight;
  };
  // Just the final character changes, whatever it was: x11 gives x12, not x22. A name of one
  // character or none has no highlight.
  const Case cases[] = {
      {"skill_fire1", "skill_fire2"},
      {"ab", "a2"},
      {"x11", "x12"},
      {"z", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.skillFireIcon);
    // A new parser for each case, since the id 10001 comes back and a repeated id is refused.
    CostumeInfoParser parser;
    parser.Read(CsvTable("CostumeInfo", kHeader + Row(10001, "True", c.skillFireIcon)));
    ASSERT_EQ(parser.infoList.size(), 1u);
    EXPECT_EQ(parser.infoList[0].skillFireIcon, c.skillFireIcon);
    EXPECT_EQ(parser.infoList[0].skillFireHighlightIcon, c.highlight);
  }
}

TEST_F(CostumeCatalogue, ReadsStrictlyAndRejectsARepeatedId) {
  struct Case {
    const char* what;
    std::string rows;
    bool valid;
    size_t recordsKept;
  };
  const Case cases[] = {
      {"flag in any letter case", Row(1, "TRUE", "") + "\n" + Row(2, "false", ""), true, 2},
      {"flag that is no word", Row(1, "True", "") + "\n" + Row(2, "yes", ""), false, 1},
      {"id that is no number", Row(1, "True", "") + "\n" + "0,1x,2,100,1,1,n,p,i,True,,1", false, 1},
      {"repeated id", Row(1, "True", "") + "\n" + Row(1, "False", ""), false, 1},
      {"trailing line break", Row(1, "True", "") + "\n", false, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CostumeInfoParser parser;
    // Built outside the throw check, so the table itself must accept the text and the error has to
    // come from Read.
    const CsvTable table("CostumeInfo", kHeader + c.rows);
    if (c.valid) {
      EXPECT_NO_THROW(parser.Read(table));
    } else {
      EXPECT_THROW(parser.Read(table), TableError);
    }
    EXPECT_EQ(parser.infoList.size(), c.recordsKept);
    EXPECT_EQ(parser.infoDic.size(), c.recordsKept);
    // For the repeated id this shows that the first record stayed: the second row says False and
    // must not overwrite it.
    EXPECT_TRUE(parser.infoList.front().bSpecial);
  }
}

// The catalogue is read by column name: the shipped table with lives and grade swapped, header included,
// reads the same; with the swapped column renamed as well, the load fails naming table, row and column.
TEST_F(CostumeCatalogue, ColumnsAreReadByTheirHeaderNames) {
  const std::string shipped = engine::Resources::LoadText("CostumeInfo").value();
  const std::string swapped = testsupport::WithColumnsSwapped(shipped, "life", "grade");
  ASSERT_NE(swapped.substr(0, swapped.find('\n')), shipped.substr(0, shipped.find('\n')));
  CostumeInfoParser original, rearranged;
  original.Read(CsvTable("CostumeInfo", shipped));
  rearranged.Read(CsvTable("CostumeInfo", swapped));
  ASSERT_EQ(rearranged.infoList.size(), original.infoList.size());
  bool livesDifferFromGrade = false;
  for (size_t i = 0; i < original.infoList.size(); ++i) {
    const CostumeInfo &a = original.infoList[i], &b = rearranged.infoList[i];
    SCOPED_TRACE(a.id);
    EXPECT_EQ(std::tie(b.id, b.life, b.grade, b.typeValue, b.name_key, b.skillInventory),
              std::tie(a.id, a.life, a.grade, a.typeValue, a.name_key, a.skillInventory));
    livesDifferFromGrade = livesDifferFromGrade || a.life != a.grade;
  }
  EXPECT_TRUE(livesDifferFromGrade) << "the swap would not show";

  std::string renamed = swapped;
  // The first "life" in the text is the one in the header, so the data rows keep their content.
  renamed.replace(renamed.find("life"), 4, "lives");
  CostumeInfoParser refused;
  try {
    refused.Read(CsvTable("CostumeInfo", renamed));
    ADD_FAILURE() << "a renamed column was read";
  } catch (const TableError& e) {
    // The columns are listed in the table's own order, life before grade, although the text read
    // has them swapped. The parenthesis before the first closing quote belongs to the raw string's
    // delimiter, not to the message.
    EXPECT_STREQ(e.what(), R"(table "CostumeInfo", row 0, column "lives": not a column of this table (its columns: )"
                           "index, id, type, typeValue, life, grade, name_key, prefebsName, icon, bSpecial, "
                           "skillFireIcon, skillInventory)");
  }
  EXPECT_TRUE(refused.infoList.empty());
}

}  // namespace
