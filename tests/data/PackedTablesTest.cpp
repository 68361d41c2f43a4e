// Every packed text asset is its source file (a language table with the costume names added), every
// packed sprite is the bundle's picture, and every packed table and registered parser is sound: the
// tables end with their last record and every parser reads its table without a malformed cell.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <vector>

#include "costumes/CostumeInfoParser.h"
#include "data/CSVReader.h"
#include "data/TableRegistry.h"
#include "platform/media/BandedPixels.h"
#include "platform/media/PngReader.h"
#include "platform/media/Sprite.h"
#include "platform/services/Application.h"
#include "platform/store/AssetBundle.h"
#include "platform/store/Resources.h"

namespace {
namespace fs = std::filesystem;
using engine::Resources;

// Binary mode keeps line breaks byte for byte. A file that can't be opened gives an empty string,
// which then shows up as a difference in the comparison.
std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return std::move(s).str();
}

// A sprite's picture as 0xAARRGGBB words, whichever form it is stored in; empty when it does not decode.
std::vector<uint32_t> DecodedArgb(const std::string& bytes) {
  std::vector<uint32_t> out;
  if (const auto header = engine::BandedPixels::ReadHeader(bytes)) {
    out.resize(static_cast<size_t>(header->width) * static_cast<size_t>(header->height));
    if (!engine::BandedPixels::Decode(bytes, out.data(), 4)) out.clear();
    return out;
  }
  const auto image = engine::PngReader::Decode(bytes);
  if (!image) return out;
  for (int y = 0; y < image->height; ++y)
    for (int x = 0; x < image->width; ++x) {
      const uint8_t* p = image->at(x, y);
      out.push_back(uint32_t{image->channels == 4 ? p[3] : uint8_t{0xff}} << 24 | uint32_t{p[0]} << 16 |
                    uint32_t{p[1]} << 8 | p[2]);
    }
  return out;
}

// A packed language table less the costume names the build adds to it from the art table (checked by
// CostumeNamesTest).
std::string WithoutCostumeNames(const std::string& table) {
  std::set<std::string> keys;
  for (const auto& costume : Kelvaran::CostumeInfoParser::Instance().infoList) keys.insert(costume.name_key + ",");
  std::string out;
  std::istringstream lines(table);
  std::string line;
  while (std::getline(lines, line)) {
    if (keys.contains(line.substr(0, line.find(',') + 1))) continue;
    out += (out.empty() ? "" : "\n") + line;
  }
  return out;
}

class PackedTables : public ::testing::Test {
 protected:
  void SetUp() override { engine::Application::SetDataPath(std::string(ZORBLAST_BINARY_DIR) + "/bin/data"); }
  static fs::path assets() { return fs::path(ZORBLAST_TEST_FIXTURES) / ".." / "assets"; }
};

TEST_F(PackedTables, PackHoldsTheSourcesAndEveryTableAndParserIsSound) {
  std::map<std::string, std::pair<std::string, std::string>> expected;  // name -> kind, text
  const auto add = [&](const fs::path& p) {
    const std::string ext = p.extension().string();
    std::string text = ReadFile(p);
    if (ext == ".csv")
      while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    const std::string kind(ext == ".csv" ? Resources::kTable : ext == ".json" ? Resources::kJson : Resources::kText);
    expected[p.stem().string()] = {kind, text};
  };
  add(assets() / "waveInfo.json");
  if (fs::exists(assets() / "anim"))
    for (const auto& e : fs::directory_iterator(assets() / "anim"))
      if (e.path().string().ends_with(".anim.json")) add(e.path());
  if (fs::exists(assets() / "audio"))
    for (const auto& e : fs::directory_iterator(assets() / "audio"))
      if (e.path().string().ends_with(".sound.json")) add(e.path());
  if (fs::exists(assets() / "layouts"))
    for (const auto& e : fs::directory_iterator(assets() / "layouts"))
      if (e.path().extension() == ".json") add(e.path());
  for (const char* folder : {"tables", "text"}) {
    if (!fs::exists(assets() / folder)) continue;
    for (const auto& e : fs::recursive_directory_iterator(assets() / folder)) {
      const std::string file = e.path().filename().string();
      if (!e.is_regular_file() || file.front() == '.' || file.back() == '~') continue;
      if (std::string_view(folder) == "tables" && e.path().extension() != ".csv") continue;
      add(e.path());
    }
  }
  std::map<std::string, std::pair<std::string, std::string>> packed;
  for (std::string_view kind : {Resources::kTable, Resources::kJson, Resources::kText})
    for (const auto& name : Resources::Names(kind)) {
      const std::string text = Resources::LoadText(name).value();
      packed[name] = {std::string(kind), name.starts_with("lang_") ? WithoutCostumeNames(text) : text};
    }
  EXPECT_EQ(packed, expected);
  // Besides the text assets only sprites, the loading scene's: the same pictures as the bundle's.
  const auto sprites = Resources::Names(Resources::kSprite);
  EXPECT_EQ(Resources::Names().size(), packed.size() + sprites.size()) << "an asset of an unknown kind is packed";
  const auto bundle =
      engine::AssetBundle::LoadFromFile(engine::Application::streamingAssetsPath() + "/newbundle");
  ASSERT_NE(bundle, nullptr);
  for (const auto& name : sprites) {
    const auto mine = Resources::LoadSprite(name);
    const auto theirs = bundle->LoadAsset<engine::Sprite>(name);
    ASSERT_TRUE(mine && theirs) << name;
    const std::vector<uint32_t> picture = DecodedArgb(theirs->png);
    EXPECT_FALSE(picture.empty()) << name;
    EXPECT_EQ(DecodedArgb(mine->png), picture) << name;
    // The resources' copy is the one the first frame waits for: in the form quickest to decode.
    EXPECT_TRUE(engine::BandedPixels::Is(mine->png)) << name;
    EXPECT_EQ(mine->pixelsPerUnit, theirs->pixelsPerUnit) << name;
    EXPECT_EQ(mine->border, theirs->border) << name;
  }

  for (const auto& name : Resources::Names(Resources::kTable)) {
    const std::string text = Resources::LoadText(name).value();
    ASSERT_FALSE(text.empty()) << name;
    EXPECT_NE(text.back(), '\n') << name << " ends with a line break, so its last record would be empty";
    EXPECT_NE(text.back(), '\r') << name;
    const auto grid = Kelvaran::CSVReader::SplitCsvGrid(text);
    EXPECT_TRUE(grid.front().front().has_value()) << name << " has no header";
  }
  for (const auto& entry : Kelvaran::TableRegistry::Entries()) {
    EXPECT_TRUE(Resources::LoadText(entry.assetName)) << "parser of " << entry.assetName << " has no packed table";
    EXPECT_NO_THROW(entry.load()) << entry.assetName;
  }
}

}  // namespace
