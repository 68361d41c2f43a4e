// The build's packer reads every table through the game's own parser and every animation controller
// through the engine's, so a bad cell or field stops the build with a line naming the file, the table,
// the row and the column; the sources as they stand pack cleanly.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/CsvColumns.h"
#include "support/RunBinary.h"

namespace {
namespace fs = std::filesystem;
using testsupport::Slurp;
using testsupport::TempDir;

fs::path Assets() { return fs::path(ZORBLAST_TEST_FIXTURES) / ".." / "assets"; }

// Line n (from 0) of text with its field f (from 0) replaced by value.
std::string WithCell(std::string text, int line, int field, const std::string& value) {
  size_t at = 0;
  for (int i = 0; i < line; ++i) at = text.find('\n', at) + 1;
  for (int i = 0; i < field; ++i) at = text.find(',', at) + 1;
  const size_t end = text.find_first_of(",\r\n", at);
  return text.replace(at, (end == std::string::npos ? text.size() : end) - at, value);
}

testsupport::RunResult Pack(const fs::path& out, const std::vector<fs::path>& inputs) {
  std::string args = "resources --output '" + out.string() + "'";
  for (const auto& in : inputs) args += " '" + in.string() + "'";
  return testsupport::RunBinary("zorblast-pack", args);
}

TEST(PackerValidation, EveryTableAndControllerOfTheSourcesPacks) {
  TempDir dir("packer-sources");
  std::vector<fs::path> inputs;
  for (const char* folder : {"tables", "anim"})
    for (const auto& e : fs::directory_iterator(Assets() / folder)) inputs.push_back(e.path());
  const auto r = Pack(dir.path() / "resources.pak", inputs);
  EXPECT_EQ(r.code, 0) << r.output;
  EXPECT_EQ(r.output, "");
}

TEST(PackerValidation, ABadCellOrFieldStopsThePackNamingFileRowAndColumn) {
  TempDir dir("packer-bad");
  const struct {
    const char* file;  // under assets/
    int line, field;
    const char* value;
    std::string says;
  } cases[] = {
      {"tables/EnemyInfo.csv", 2, 0, "two", "table \"EnemyInfo\", row 2, column \"id\": \"two\" is not an integer"},
      // The kinds are the game's own, by id.
      {"tables/EnemyInfo.csv", 2, 1, "bomber", "table \"EnemyInfo\", row 2, column \"kind\": \"bomber\", but the enemy of id 1 is the archer"},
      {"tables/EnemyInfo.csv", 6, 0, "6", "table \"EnemyInfo\", row 6, column \"id\": no enemy has id 6 (ids 0 to 5)"},
      {"tables/CostumeInfo.csv", 3, 9, "maybe", "table \"CostumeInfo\", row 3, column \"bSpecial\": \"maybe\" is not a boolean"},
      {"tables/CostumeInfo.csv", 2, 1, "10000", "table \"CostumeInfo\", row 2, column \"id\": id 10000 is already used"},
      {"tables/upgradeInfo.csv", 1, 6, "fast", "table \"upgradeInfo\", row 1, column \"affectValue\": \"fast\" is not a decimal"},
      // Prices: a negative one would pay the buyer.
      {"tables/CostumeInfo.csv", 2, 3, "-300", "table \"CostumeInfo\", row 2, column \"typeValue\": price -300 is below 0"},
      {"tables/CostumeInfo.csv", 36, 3, "-5000", "table \"CostumeInfo\", row 36, column \"typeValue\": price -5000 is below 0"},
      {"tables/upgradeInfo.csv", 2, 3, "-100", "table \"upgradeInfo\", row 2, column \"diamond\": price -100 is below 0"},
      {"tables/upgradeInfo.csv", 2, 2, "-1", "table \"upgradeInfo\", row 2, column \"gold\": price -1 is below 0"},
  };
  for (const auto& c : cases) {
    const fs::path source = Assets() / c.file;
    const fs::path bad = dir.path() / source.filename();
    std::ofstream(bad, std::ios::binary) << WithCell(Slurp(source), c.line, c.field, c.value);
    const fs::path out = dir.path() / "resources.pak";
    const auto r = Pack(out, {bad, Assets() / "waveInfo.json"});
    EXPECT_EQ(r.code, 1) << c.says << "\n" << r.output;
    EXPECT_NE(r.output.find(bad.string() + ": " + c.says), std::string::npos) << r.output;
    EXPECT_FALSE(fs::exists(out)) << c.says;
  }

  // A controller with a field of the wrong type.
  const fs::path anim = dir.path() / "hero_avatar.anim.json";
  std::string text = Slurp(Assets() / "anim" / "hero_avatar.anim.json");
  const size_t length = text.find("\"length\"");
  ASSERT_NE(length, std::string::npos);
  text.replace(text.find(':', length) + 1, 0, " \"long\", \"was\":");
  std::ofstream(anim, std::ios::binary) << text;
  const auto r = Pack(dir.path() / "resources.pak", {anim});
  EXPECT_EQ(r.code, 1) << r.output;
  EXPECT_NE(r.output.find(anim.string() + ": animation controller 'hero_avatar', state "), std::string::npos)
      << r.output;
  EXPECT_FALSE(fs::exists(dir.path() / "resources.pak"));
}

// Tables are read by column name: swapping two columns, header included, still packs, while a swapped
// column that is renamed as well stops the pack with a line naming the file, the table and the column.
TEST(PackerValidation, ASwappedColumnPacksAndARenamedOneStopsThePack) {
  TempDir dir("packer-columns");
  const std::string swapped =
      testsupport::WithColumnsSwapped(Slurp(Assets() / "tables/CostumeInfo.csv"), "life", "grade");
  std::string renamed = swapped;
  renamed.replace(renamed.find("life"), 4, "lives");
  const struct {
    const char* what;
    std::string text;
    int code;
    std::string says;  // after the file's path
  } cases[] = {
      {"swapped", swapped, 0, ""},
      {"swapped and renamed", renamed, 1,
       ": table \"CostumeInfo\", row 0, column \"lives\": not a column of this table (its columns: "
       "index, id, type, typeValue, life, grade, name_key, prefebsName, icon, bSpecial, skillFireIcon, "
       "skillInventory)"},
  };
  for (const auto& c : cases) {
    const fs::path table = dir.path() / "CostumeInfo.csv";
    std::ofstream(table, std::ios::binary) << c.text;
    std::vector<fs::path> inputs = {table};
    for (const auto& e : fs::directory_iterator(Assets() / "tables"))
      if (e.path().stem() != "CostumeInfo") inputs.push_back(e.path());
    const fs::path out = dir.path() / "resources.pak";
    fs::remove(out);
    const auto r = Pack(out, inputs);
    EXPECT_EQ(r.code, c.code) << c.what << "\n" << r.output;
    EXPECT_EQ(r.output, c.code == 0 ? "" : "zorblast-pack: error: " + table.string() + c.says + "\n") << c.what;
    EXPECT_EQ(fs::exists(out), c.code == 0) << c.what;
  }
}

// The game reads every table at start and builds every screen from its layout: a table left out, one
// without its rows (under any file name), or a layout nested past its bound stops the pack instead.
TEST(PackerValidation, ATableLeftOutOrEmptyOrALayoutNestedTooDeepStopsThePack) {
  TempDir dir("packer-whole");
  const auto write = [&](const std::string& file, const std::string& text) {
    const fs::path path = dir.path() / file;
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
    return path;
  };
  const std::string missions = Slurp(Assets() / "tables" / "missionInfo.csv");
  const fs::path headerOnly = write("missionInfo.csv", missions.substr(0, missions.find('\n')));
  const fs::path asText = write("text/missionInfo.txt", missions.substr(0, missions.find('\n')));
  std::string chain = R"({"name": "n1", "stretch": true})";
  for (int i = 2; i <= 3000; ++i)
    chain += R"(, {"name": "n)" + std::to_string(i) + R"(", "parent": "n)" + std::to_string(i - 1) +
             R"(", "stretch": true})";
  const fs::path deep = write("deep.layout.json", R"({"objects": [)" + chain + "]}");
  // The sources' tables but the one named, and the extra inputs.
  const auto inputs = [&](const std::string& without, const std::vector<fs::path>& extra) {
    std::vector<fs::path> all = extra;
    for (const auto& e : fs::directory_iterator(Assets() / "tables"))
      if (e.path().stem() != without) all.push_back(e.path());
    return all;
  };
  const struct {
    const char* what;
    std::vector<fs::path> inputs;
    std::string says;
  } cases[] = {
      {"missions left out", inputs("missionInfo", {}),
       "no input holds the table \"missionInfo\" (missionInfo.csv), which the game reads"},
      {"missions without rows", inputs("missionInfo", {headerOnly}),
       headerOnly.string() + ": table \"missionInfo\": every category needs a mission"},
      {"missions without rows in a text file", inputs("missionInfo", {asText}),
       asText.string() + ": table \"missionInfo\": every category needs a mission"},
      {"layout nested thousands deep", inputs("", {Assets() / "layouts" / "palette.json", deep}),
       deep.string() + ": layout file 'deep.layout.json', object 'n33', field 'parent': nested 33 deep"},
  };
  for (const auto& c : cases) {
    const fs::path out = dir.path() / "resources.pak";
    fs::remove(out);
    const auto r = Pack(out, c.inputs);
    EXPECT_EQ(r.code, 1) << c.what << "\n" << r.output;
    EXPECT_NE(r.output.find("zorblast-pack: error: " + c.says), std::string::npos) << c.what << "\n" << r.output;
    EXPECT_FALSE(fs::exists(out)) << c.what;
  }
}

}  // namespace
