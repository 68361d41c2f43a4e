// The art in the built bundle: every sprite the game names is there, drawn at a size and with a
// placement that fit its use; the bundle's sprites that no code names are reported.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "costumes/CostumeInfoParser.h"
#include "platform/media/Sprite.h"
#include "platform/services/Application.h"
#include "platform/store/AssetBundle.h"

namespace {
namespace fs = std::filesystem;
using engine::AssetBundle;
using engine::Sprite;
using Kelvaran::CostumeInfo;
using Kelvaran::CostumeInfoParser;

// The sprites the scene wiring and the screens name (assets/art/SPRITES.md), apart from the per-costume ones.
const std::vector<std::string> kFixedSprites = {
    "backdrop_0", "backdrop_1", "backdrop_2", "ground_range_mark", "effect_rage_screen", "effect_slash", "heart",
    "shield", "enemy_soldier", "enemy_soldier_sword", "enemy_archer", "enemy_archer_bow", "enemy_bomber",
    "enemy_bomber_bomb", "enemy_mole", "enemy_mole_claw", "enemy_eagle", "enemy_eagle_wing", "enemy_miner",
    "enemy_miner_pick", "arrow", "effect_hit", "effect_bomb", "effect_pang", "effect_purchase", "pickup_coin",
    "pickup_ruby", "ui_button", "ui_ruby", "ui_gauge_back", "ui_gauge_fill", "skill_default1", "skill_default2",
    "ui_skill_glow", "ui_slot_on", "ui_slot_off", "banner_start", "ui_dim", "upgrade_on", "upgrade_off"};

std::shared_ptr<AssetBundle> BuiltBundle() {
  std::string error;
  auto bundle =
      AssetBundle::LoadFromFile(std::string(ZORBLAST_BINARY_DIR) + "/bin/data/StreamingAssets/newbundle", &error);
  EXPECT_NE(bundle, nullptr) << error;
  return bundle;
}

const std::vector<CostumeInfo>& Costumes() {
  engine::Application::SetDataPath(std::string(ZORBLAST_BINARY_DIR) + "/bin/data");
  return CostumeInfoParser::Instance().infoList;
}

// Every sprite the game asks for: the fixed ones, each costume's rig and icons, each special skill's pair.
std::vector<std::string> RequiredSprites() {
  std::vector<std::string> names = kFixedSprites;
  for (const CostumeInfo& c : Costumes()) {
    const std::string look = "costume_" + std::to_string(c.id);
    for (const char* part : {"_body", "_head", "_weapon"}) names.push_back(look + part);
    names.push_back(c.icon);
    names.push_back(c.icon + "g");
    if (c.bSpecial) {
      names.push_back(c.skillFireIcon);
      if (c.skillFireHighlightIcon) names.push_back(*c.skillFireHighlightIcon);
    }
  }
  return names;
}

// Size in the sprite's own units: world units for world art, canvas units for the interface.
double UnitsWide(const Sprite& s) { return s.width / s.pixelsPerUnit; }
double UnitsHigh(const Sprite& s) { return s.height / s.pixelsPerUnit; }

TEST(BundleArt, EverySpriteTheGameNamesIsDrawnAtAPlausibleSize) {
  auto bundle = BuiltBundle();
  ASSERT_NE(bundle, nullptr);
  ASSERT_EQ(Costumes().size(), 36u);
  const std::string kPngSignature("\x89PNG\r\n\x1a\n", 8);
  for (const std::string& name : RequiredSprites()) {
    SCOPED_TRACE(name);
    auto sprite = bundle->LoadAsset<Sprite>(name);
    ASSERT_NE(sprite, nullptr) << "no sprite \"" << name << "\" in the bundle";
    EXPECT_EQ(sprite->png.compare(0, 8, kPngSignature), 0);
    EXPECT_GE(sprite->width, 8);
    EXPECT_GE(sprite->height, 8);
    EXPECT_LE(sprite->width, 2048);
    EXPECT_LE(sprite->height, 2400);
    EXPECT_GT(sprite->pixelsPerUnit, 0);
    EXPECT_GE(sprite->pivot.x, 0.0f);
    EXPECT_LE(sprite->pivot.x, 1.0f);
    EXPECT_GE(sprite->pivot.y, 0.0f);
    EXPECT_LE(sprite->pivot.y, 1.0f);
    // World art is at most a backdrop's size; a piece of the interface at most the canvas's.
    EXPECT_LE(UnitsWide(*sprite), 13.0);
    EXPECT_LE(UnitsHigh(*sprite), 22.0);
  }
}

TEST(BundleArt, PlacementsFitHowTheSceneUsesThem) {
  auto bundle = BuiltBundle();
  ASSERT_NE(bundle, nullptr);
  const auto get = [&](const std::string& name) {
    auto s = bundle->LoadAsset<Sprite>(name);
    if (!s) ADD_FAILURE() << "no sprite " << name;
    return s ? *s : Sprite{};
  };
  // Backdrops cover the 12 x 21.3 units the camera shows, centred on it.
  for (int i = 0; i < 3; ++i) {
    const Sprite s = get("backdrop_" + std::to_string(i));
    EXPECT_GE(UnitsWide(s), 12.0) << s.name;
    EXPECT_GE(UnitsHigh(s), 21.3) << s.name;
    EXPECT_NEAR(s.pivot.x, 0.5, 1e-3) << s.name;
    EXPECT_NEAR(s.pivot.y, 0.5, 1e-3) << s.name;
  }
  // The rig stands on its feet and holds its head and weapon where the template puts them.
  for (const CostumeInfo& c : Costumes()) {
    const std::string look = "costume_" + std::to_string(c.id);
    const Sprite body = get(look + "_body"), head = get(look + "_head"), weapon = get(look + "_weapon");
    SCOPED_TRACE(look);
    EXPECT_NEAR(body.pivot.x, 0.5, 1e-3);
    EXPECT_LT(body.pivot.y, 0.1);                          // the feet at the bottom
    EXPECT_GE(UnitsHigh(body) * (1 - body.pivot.y), 2.2);  // reaches the neck at 2.2
    EXPECT_NEAR(head.pivot.x, 0.5, 1e-3);
    EXPECT_LT(head.pivot.y, 0.15);
    EXPECT_LE(UnitsHigh(head) * (1 - head.pivot.y), 2.1);  // headgear stays below the hearts
    EXPECT_GT(weapon.pivot.y, 0.05);                       // the grip, not the end of the weapon
    EXPECT_LT(weapon.pivot.y, 0.5);
  }
  // Enemies walking on the ground stand on their pivot; the eagle flies about its centre.
  for (const char* kind : {"soldier", "archer", "bomber", "mole", "miner"}) {
    const Sprite s = get(std::string("enemy_") + kind);
    EXPECT_NEAR(s.pivot.x, 0.5, 1e-3) << kind;
    EXPECT_LT(s.pivot.y, 0.1) << kind;
    EXPECT_GE(UnitsHigh(s), 1.0) << kind;
    EXPECT_LE(UnitsHigh(s), 3.0) << kind;
  }
  EXPECT_NEAR(get("enemy_eagle").pivot.y, 0.5, 0.1);
  // The arrow points up: taller than wide.
  const Sprite arrow = get("arrow");
  EXPECT_GT(arrow.height, 1.5 * arrow.width);
  // The strike-range mark spans the reach of 1.6 on each side.
  EXPECT_GE(UnitsWide(get("ground_range_mark")), 3.2);
  // 9-sliced pieces keep a middle to stretch.
  for (const char* name : {"ui_button", "ui_gauge_back", "ui_gauge_fill"}) {
    const Sprite s = get(name);
    EXPECT_TRUE(s.isSliced()) << name;
    EXPECT_LT(s.border.left + s.border.right, s.width) << name;
    EXPECT_LT(s.border.bottom + s.border.top, s.height) << name;
  }
  // Round skill buttons and their glow are square and as large as the button (260 canvas units).
  for (const char* name : {"skill_default1", "skill_default2", "ui_skill_glow"}) {
    const Sprite s = get(name);
    EXPECT_EQ(s.width, s.height) << name;
    EXPECT_GE(s.width, 200) << name;
  }
}

// The text the code is written in: sources, animation clips, tables.
std::string CodeText() {
  const fs::path root = fs::path(ZORBLAST_TEST_FIXTURES) / "..";
  std::string text;
  const auto add = [&](const fs::path& folder, const std::set<std::string>& extensions) {
    if (!fs::exists(folder)) return;
    for (const auto& e : fs::recursive_directory_iterator(folder)) {
      if (!e.is_regular_file() || !extensions.count(e.path().extension().string())) continue;
      std::ifstream in(e.path(), std::ios::binary);
      std::ostringstream s;
      s << in.rdbuf();
      text += s.str();
      text += '\n';
    }
  };
  add(root / "src", {".h", ".cpp"});
  add(root / "assets" / "anim", {".json"});
  add(root / "assets" / "tables", {".csv"});
  return text;
}

// A name counts as used when the code spells it whole, or puts it together from a prefix it spells
// ending in "_" and at most three more pieces it spells (string literals, table cells) or numbers:
// "enemy_" + kind + "_" + weapon, "costume_" + id + "_body", "backdrop_" + index.
bool Composed(const std::string& name, const std::set<std::string>& pieces) {
  if (pieces.count(name)) return true;
  std::vector<int> fewest(name.size() + 1, 99);
  for (size_t end = 2; end < name.size(); ++end)
    if (name[end - 1] == '_' && pieces.count(name.substr(0, end))) fewest[end] = 1;
  for (size_t at = 1; at < name.size(); ++at) {
    if (fewest[at] >= 4) continue;
    size_t digits = at;
    while (digits < name.size() && std::isdigit(static_cast<unsigned char>(name[digits]))) ++digits;
    if (digits > at) fewest[digits] = std::min(fewest[digits], fewest[at] + 1);
    for (size_t end = at + 1; end <= name.size(); ++end)
      if (pieces.count(name.substr(at, end - at))) fewest[end] = std::min(fewest[end], fewest[at] + 1);
  }
  return fewest[name.size()] <= 4;
}

TEST(BundleArt, ReportsTheSpritesNoCodeNames) {
  auto bundle = BuiltBundle();
  ASSERT_NE(bundle, nullptr);
  const std::string code = CodeText();
  ASSERT_FALSE(code.empty());
  std::set<std::string> pieces;
  const std::regex token("[\"\\n,]([A-Za-z_][A-Za-z0-9_]*)(?=[\",\\r\\n])");
  for (std::sregex_iterator it(code.begin(), code.end(), token), end; it != end; ++it)
    if ((*it)[1].length() > 1 || (*it)[1] == "_") pieces.insert((*it)[1]);
  // Names the code derives at run time rather than spells.
  for (const CostumeInfo& c : Costumes())
    if (c.skillFireHighlightIcon) pieces.insert(*c.skillFireHighlightIcon);

  std::vector<std::string> unused;
  int sprites = 0;
  for (const std::string& name : bundle->GetAllAssetNames()) {
    if (!bundle->LoadAsset<Sprite>(name)) continue;
    ++sprites;
    if (!Composed(name, pieces)) unused.push_back(name);
  }
  EXPECT_GE(sprites, static_cast<int>(RequiredSprites().size()));
  // The scan sees the wiring: names it spells whole and names it composes are both found.
  EXPECT_TRUE(Composed("ui_button", pieces));
  EXPECT_TRUE(Composed("costume_10000_body", pieces));
  EXPECT_TRUE(Composed("enemy_soldier_sword", pieces));
  EXPECT_FALSE(Composed("enemy_soldier_sword_extra_piece", pieces));

  std::string list;
  for (const auto& name : unused) list += (list.empty() ? "" : " ") + name;
  RecordProperty("unused_sprites", list);
  if (!unused.empty())
    std::printf("[ REPORT   ] %zu of %d sprites in the bundle are named by no code: %s\n", unused.size(), sprites,
                list.c_str());
}

}  // namespace
