// Costume names have one source: the costume's row of the art table (assets/art/costumes.csv, a
// name_<code> column per language table), beside the look the name describes. The build adds them to
// the packed language tables and refuses a language table that names a costume itself.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "LocalizationFixture.h"
#include "costumes/CostumeInfoParser.h"
#include "platform/services/Localization.h"
#include "support/RunBinary.h"

namespace {
namespace fs = std::filesystem;
using engine::Localization;
using testsupport::RunShell;
using testsupport::Slurp;
using testsupport::TempDir;

fs::path Root() { return fs::path(ZORBLAST_TEST_FIXTURES) / ".."; }

// Splits on plain commas with no quote handling, so a quoted comma would divide a field. An empty
// field in the middle is kept ("a,,b" gives three), while a trailing comma adds none, because
// getline finds nothing left to read.
std::vector<std::string> Split(const std::string& line) {
  std::vector<std::string> fields;
  std::stringstream in(line);
  std::string field;
  while (std::getline(in, field, ',')) fields.push_back(field);
  return fields;
}

// The art table's name columns: column name -> costume id -> name.
std::map<std::string, std::map<int, std::string>> ArtNames() {
  // If the file cannot be opened the header stays empty and so does the returned map, which the
  // test then reports as a missing name column.
  std::ifstream in(Root() / "assets/art/costumes.csv");
  std::string line;
  // The header is read before the loop that skips comments, so it has to be the very first line of
  // the table.
  std::getline(in, line);
  const std::vector<std::string> header = Split(line);
  std::map<std::string, std::map<int, std::string>> names;
  while (std::getline(in, line)) {
    // Blank and "#" lines must be skipped before the first field reaches std::stoi, which throws
    // on text that is not a number.
    if (line.empty() || line[0] == '#') continue;
    const std::vector<std::string> fields = Split(line);
    // Only columns present in both header and row are taken, and the id must be the first field.
    // With the header "id,skin,name_en", the row "10000,#fff,Fresh Recruit" sets
    // names["name_en"][10000]. A row cut short leaves its name out of the map, and the lookup by
    // id then fails.
    for (size_t i = 0; i < header.size() && i < fields.size(); ++i)
      if (header[i].starts_with("name_")) names[header[i]][std::stoi(fields[0])] = fields[i];
  }
  return names;
}

// Gives the fixture this file's suite name. The build test below needs no fixture and uses another
// suite name, since GoogleTest does not allow TEST and TEST_F to share one.
class CostumeNames : public LocalizationFixture {};

TEST_F(CostumeNames, EveryCostumeShowsTheNameOfItsArtRowInEveryLanguage) {
  const auto art = ArtNames();
  const auto& costumes = Kelvaran::CostumeInfoParser::Instance().infoList;
  // Without this check an empty list would let every loop below pass without comparing anything.
  ASSERT_FALSE(costumes.empty());
  const auto languages = Localization::SupportedLanguages();
  ASSERT_GE(languages.size(), 2u);
  for (const std::string& code : languages) {
    SCOPED_TRACE(code);
    const auto column = art.find("name_" + code);
    ASSERT_NE(column, art.end()) << "assets/art/costumes.csv has no column name_" << code;
    // The language has to be set before the costumes are asked for their names, which are compared
    // with this language's column.
    Localization::SetCurrentLanguage(code);
    // Starts empty for each language: two costumes may not share a name within a language, but the
    // same name may recur in another.
    std::set<std::string> shown;
    for (const auto& costume : costumes) {
      const auto name = column->second.find(costume.id);
      ASSERT_NE(name, column->second.end()) << costume.id;
      EXPECT_FALSE(name->second.empty()) << costume.id;
      EXPECT_EQ(costume.Name(), name->second) << costume.id;
      EXPECT_TRUE(shown.insert(costume.Name()).second) << costume.id << " shares its name " << costume.Name();
    }
    // The language table itself names no costume: the art table is the only place a name is written.
    const std::string table = Slurp(Root() / "assets/text" / ("lang_" + code + ".csv"));
    // The line break and the comma around the key make it match only as a whole first cell, so a
    // longer key with the same beginning is not mistaken for it.
    for (const auto& costume : costumes)
      EXPECT_EQ(table.find("\n" + costume.name_key + ","), std::string::npos) << costume.name_key;
  }
}

TEST(CostumeNamesBuild, AddsTheArtNamesAndRefusesATableThatNamesACostume) {
  TempDir dir("costume-names");
  const auto write = [&](const std::string& name, const std::string& text) {
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // script reads it. Writing an existing name again replaces its content.
    std::ofstream(dir.path() / name) << text;
    return (dir.path() / name).string();
  };
  const std::string looks = write("looks.csv",
                                  "id,skin,name_en,name_ko\n# a comment\n10000,#fff,Fresh Recruit,신참 용사\n"
                                  "10003,#eee,Helmeted Spearman,투구 창병\n");
  const std::string catalogue = write("CostumeInfo.csv",
                                      "index,id,type,typeValue,life,grade,name_key,prefebsName\n"
                                      "0,10000,0,0,2,1,costume_name_10000,costume_10000\n"
                                      "1,10003,2,300,2,1,costume_name_10003,costume_10003\n");
  const auto merge = [&](const std::string& code, const std::string& table) {
    const std::string out = (dir.path() / "out.csv").string();
    // Removes the result of the previous merge, so that a refused run cannot appear to have
    // written the older output.
    fs::remove(out);
    // The final 2>&1 puts the script's error messages into the captured output, where the refusals
    // are looked for.
    const auto r = RunShell("cmake -DCODE=" + code + " -DTABLE='" + write("lang.csv", table) + "' -DLOOKS='" + looks +
                            "' -DCATALOGUE='" + catalogue + "' -DOUTPUT='" + out + "' -P '" +
                            (Root() / "cmake/CostumeNames.cmake").string() + "' 2>&1");
    return std::make_pair(r, fs::exists(out) ? Slurp(out) : std::string());
  };

  // The blank line that ends this table is dropped, and the names follow the last entry.
  const auto [ok, merged] = merge("ko", "key,text\nui_play,시작\n\n");
  EXPECT_EQ(ok.code, 0) << ok.output;
  EXPECT_EQ(merged, "key,text\nui_play,시작\ncostume_name_10000,신참 용사\ncostume_name_10003,투구 창병\n");

  // The first table holds a costume's key itself. The second is harmless in content, but its
  // language has no column in looks.csv, which offers only name_en and name_ko.
  const struct {
    const char* code;
    const char* table;
    const char* says;
  } refused[] = {
      {"en", "key,text\ncostume_name_10003,Straw Hat Farmer\n", "names costume 10003"},
      {"ja", "key,text\nui_play,PLAY\n", "no column name_ja"},
  };
  for (const auto& c : refused) {
    const auto [r, out] = merge(c.code, c.table);
    EXPECT_NE(r.code, 0) << c.table;
    EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
    EXPECT_EQ(out, "") << "nothing is written";
  }

  // Both tables are read by the names of their columns: moved columns merge the same.
  write("looks.csv", "name_ko,skin,id,name_en\n신참 용사,#fff,10000,Fresh Recruit\n투구 창병,#eee,10003,Helmeted Spearman\n");
  // The same two file names are reused, so the paths merge has captured now lead to the reordered
  // tables.
  write("CostumeInfo.csv",
        "name_key,index,type,typeValue,life,grade,prefebsName,id\n"
        "costume_name_10000,0,0,0,2,1,costume_10000,10000\n"
        "costume_name_10003,1,2,300,2,1,costume_10003,10003\n");
  const auto [moved, mergedMoved] = merge("ko", "key,text\nui_play,시작\n\n");
  EXPECT_EQ(moved.code, 0) << moved.output;
  EXPECT_EQ(mergedMoved, merged);
}

}  // namespace
