// The browser build's font subset (scripts/web/subset_fonts.py): it keeps every character of the
// texts, the code's where the font has them and printable ASCII, drops the rest, and fails naming a
// text's character that the subset cannot draw.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/RunBinary.h"

namespace {
namespace fs = std::filesystem;
using testsupport::TempDir;

const fs::path kRoot = fs::path(ZORBLAST_TEST_FIXTURES) / "..";
const char* kFont = "/usr/share/fonts/truetype/nanum/NanumGothic.ttf";

class WebFontSubset : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(kFont)) GTEST_SKIP() << kFont << " is missing (fonts-nanum of the play role)";
    fs::create_directories(dir.path() / "texts");
    fs::create_directories(dir.path() / "src");
    // A comment's character the font lacks (U+1F600) is no text to draw; the arrow is one.
    std::ofstream(dir.path() / "src/Rank.cpp") << "// \xF0\x9F\x98\x80\nconst char* up = \"\xE2\x96\xB2\";\n";
  }
  testsupport::RunResult Subset(const std::string& table) {
    std::ofstream(dir.path() / "texts/lang_ko.csv") << table;
    return testsupport::RunShell("/usr/bin/python3 '" + (kRoot / "scripts/web/subset_fonts.py").string() + "' --out '" +
                                 (dir.path() / "out").string() + "' --texts '" + (dir.path() / "texts").string() +
                                 "' --code '" + (dir.path() / "src").string() + "' -- " + kFont + " 2>&1");
  }
  // The characters of the subset's cmap among those asked about, as a string in the same order.
  std::string Drawable(const std::string& chars) {
    const std::string script = "import sys\nfrom fontTools.ttLib import TTFont\ncmap = TTFont(sys.argv[1]).getBestCmap()\n"
                               "print(''.join(c for c in sys.argv[2] if ord(c) in cmap), end='')\n";
    std::ofstream(dir.path() / "cmap.py") << script;
    return testsupport::RunShell("/usr/bin/python3 '" + (dir.path() / "cmap.py").string() + "' '" +
                                 (dir.path() / "out/NanumGothic.ttf").string() + "' '" + chars + "'")
        .output;
  }
  TempDir dir{"font-subset"};
};

TEST_F(WebFontSubset, KeepsTheTextsCodeAndAsciiAndDropsTheRest) {
  const auto r = Subset("key,text\nui_play,\xEC\x8B\x9C\xEC\x9E\x91\n");  // 시작
  ASSERT_EQ(r.code, 0) << r.output;
  // 시 작 from the table, ▲ from the code, A and 7 as ASCII; 좋 and ▼ appear nowhere and are dropped.
  EXPECT_EQ(Drawable("\xEC\x8B\x9C\xEC\x9E\x91\xE2\x96\xB2" "A7" "\xEC\xA2\x8B\xE2\x96\xBC"),
            "\xEC\x8B\x9C\xEC\x9E\x91\xE2\x96\xB2" "A7");
  EXPECT_LT(fs::file_size(dir.path() / "out/NanumGothic.ttf"), fs::file_size(kFont) / 10);
}

TEST_F(WebFontSubset, FailsNamingATextCharacterTheSubsetCannotDraw) {
  const auto r = Subset("key,text\nui_snow,\xE2\x98\x83\n");  // a snowman, which the font lacks
  EXPECT_EQ(r.code, 1) << r.output;
  EXPECT_NE(r.output.find("U+2603"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("lang_ko.csv"), std::string::npos) << r.output;
}

}  // namespace
