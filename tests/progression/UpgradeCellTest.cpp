// An upgrade cell on a small screen: the pips, the price or the max mark, what a purchase takes and
// stores, and the level counted by the next run.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "battle/GameController.h"
#include "battle/PrefebsController.h"
#include "costumes/ProfileFixture.h"
#include "data/GameProperty.h"
#include "platform/core/Scene.h"
#include "platform/core/Trace.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "progression/UpgradeCell.h"
#include "progression/UpgradeInfoParser.h"
#include "progression/UpgradePanel.h"
#include "scenes/ProgressionScreens.h"

namespace {
using namespace Kelvaran;

// Reads and presses upgrade cells as a player would, and compares the pips, price and max mark
// with the level and rubies in the profile. Cell() puts a cell together from bare objects, while
// two tests take the whole panel from scenes::BuildUpgradePanel. Pips() turns a row into stars and
// dots, and the trace lines that the fixture's listener gathers here let Events() show what a
// purchase recorded. Where a stored level decides what is drawn, it is set before the cell is made
// or the panel shown.
std::vector<nlohmann::json>& Lines() {
  static std::vector<nlohmann::json> lines;
  return lines;
}

class UpgradeCells : public zorblast_test::ProfileFixture {
 protected:
  void SetUp() override {
    ProfileFixture::SetUp();
    Lines().clear();
    engine::Trace::SetListener([](const nlohmann::json& line) { Lines().push_back(line); });
    engine::Scene& scene = engine::Scene::Active();
    // The cells' pips take their lit and unlit sprites from here, so it has to exist before a cell
    // is made. The two names differ so that Pips() can tell them apart.
    auto& sprites = scene.Create("PrefebsController").AddComponent<PrefebsController>();
    sprites.upgradeOnSprite = "on";
    sprites.upgradeOffSprite = "off";
  }
  void TearDown() override {
    engine::Trace::SetListener(nullptr);
    ProfileFixture::TearDown();
  }

  // Here type is the code of an upgrade track and pips the length of the row, which may be more
  // than the track has levels. A frame has run by the time the cell is returned, so it can be read
  // at once.
  UpgradeCell& Cell(int type, int pips = 8) {
    engine::Scene& scene = engine::Scene::Active();
    engine::GameObject& root = scene.Create("cell");
    auto& cell = root.AddComponent<UpgradeCell>();
    cell.upgradeType = type;
    cell.daimondText = &scene.Create("price", &root.transform()).AddComponent<engine::ui::Text>();
    // A text that is no price, so a check for a price passes only if the cell has written it.
    cell.daimondText->SetText("-");
    cell.maxButton = &scene.Create("max", &root.transform());
    engine::GameObject& view = scene.Create("pips", &root.transform());
    for (int i = 0; i < pips; ++i) scene.Create("pip", &view.transform()).AddComponent<engine::ui::Image>();
    cell.progressParentView = &view;
    Frames(1);
    return cell;
  }
  // The pips shown, lit or not; hidden ones are left out.
  static std::string Pips(const UpgradeCell& cell) {
    std::string out;
    engine::Transform& view = cell.progressParentView->transform();
    for (int i = 0; i < view.childCount(); ++i) {
      const engine::GameObject& pip = view.GetChild(i)->gameObject();
      // A star is a lit pip and a dot an unlit one, so level 7 in a row of 8 reads as seven stars
      // and a dot. A hidden pip adds nothing, which makes the string shorter than the row.
      if (pip.activeSelf()) out += pip.GetComponent<engine::ui::Image>()->sprite() == "on" ? '*' : '.';
    }
    return out;
  }
  static std::vector<nlohmann::json> Events(const std::string& name) {
    std::vector<nlohmann::json> out;
    for (const auto& l : Lines())
      if (l["event"] == name) out.push_back(l);
    return out;
  }
};

TEST_F(UpgradeCells, AFreshTrackShowsTheFirstPriceAndBuysWithExactlyThePrice) {
  GameProperty& p = GameProperty::Instance();
  UpgradeCell& cell = Cell(UpgradeInfo::ATTACK_SPEED);
  EXPECT_EQ(cell.daimondText->text(), "100");
  EXPECT_EQ(Pips(cell), "........");
  EXPECT_FALSE(cell.maxButton->activeSelf());

  // One ruby short of the first price of 100: neither the level nor the balance may move.
  p.SetRubi(99);
  cell.BuyUsingDaimond();
  EXPECT_EQ(p.GetUpgradeAttackSpeed(), 0) << "short of the price";
  EXPECT_EQ(p.GetRubi(), 99);

  p.SetRubi(100);
  // Setting the balance traces a ruby line of its own. Clearing the list after it leaves the
  // purchase's line as the only one found below.
  Lines().clear();
  cell.BuyUsingDaimond();
  EXPECT_EQ(p.GetUpgradeAttackSpeed(), 1);
  EXPECT_EQ(p.GetRubi(), 0);
  EXPECT_EQ(Pips(cell), "*.......");
  // The price always belongs to the level that comes next, so after level 1 it is that of level 2.
  EXPECT_EQ(cell.daimondText->text(), "200");
  const auto bought = Events("upgrade");
  ASSERT_EQ(bought.size(), 1u);
  EXPECT_EQ(bought[0]["track"], "attackspeed");
  EXPECT_EQ(bought[0]["level"], 1);
  EXPECT_EQ(bought[0]["price"], 100);
  const auto rubies = Events("rubi");
  ASSERT_EQ(rubies.size(), 1u);
  EXPECT_EQ(rubies[0]["delta"], -100);
  EXPECT_EQ(rubies[0]["reason"], "upgrade");
  // The purchase must not leak into the other two tracks.
  EXPECT_EQ(p.GetUpgradeDex(), 0);
  EXPECT_EQ(p.GetUpgradeRage(), 0);
}

// The top level, a stored level beyond the track (a table that shrank) and one below 0: the pips,
// price and purchase follow the level the battle applies.
TEST_F(UpgradeCells, TheTopLevelShowsMaxAndBuysNothing) {
  GameProperty& p = GameProperty::Instance();
  // Level 0 is the base and has an entry too, so the top level is the size less one.
  const int rageTop = static_cast<int>(UpgradeInfoParser::Instance().rageInfos.size()) - 1;
  struct Case {
    int type, stored;
    const char* pips;
    bool max;
    int levelAfterBuy;
  };
  // A stored 50 still reads 50 after the refused purchase: only the display holds it to the top,
  // and the profile is not rewritten. A stored -3 counts as level 0, so the purchase leads to
  // level 1 and not to -2.
  const Case cases[] = {
      {UpgradeInfo::RAGE, rageTop, "*******", true, rageTop},  // more pips than levels: the last is hidden
      {UpgradeInfo::RAGE, 50, "*******", true, 50},
      {UpgradeInfo::DEX, 8, "********", true, 8},
      {UpgradeInfo::DEX, 7, "*******.", false, 8},
      {UpgradeInfo::DEX, -3, "........", false, 1},
  };
  p.SetBestScore(100000);  // past every level's score requirement
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + " at " + std::to_string(c.stored));
    if (c.type == UpgradeInfo::RAGE) p.SetUpgradeRage(c.stored);
    if (c.type == UpgradeInfo::DEX) p.SetUpgradeDex(c.stored);
    // Filled up again for each case, so a balance of exactly 100000 afterwards means that nothing
    // was bought.
    p.SetRubi(100000);
    UpgradeCell& cell = Cell(c.type);
    EXPECT_EQ(Pips(cell), c.pips);
    EXPECT_EQ(cell.maxButton->activeSelf(), c.max);
    cell.BuyUsingDaimond();
    EXPECT_EQ(UpgradeInfoParser::Instance().GetUpgradeLevel(c.type), c.levelAfterBuy);
    EXPECT_EQ(p.GetRubi() == 100000, c.max) << "a purchase at the top takes nothing";
    engine::Destroy(&cell.gameObject());
    Frames(1);
  }
}

// The shipped screen with every track at its top level: each row shows one pip per level of its own
// track, all lit, beside the max mark.
TEST_F(UpgradeCells, EveryTrackAtItsTopLevelLightsEveryPipItShows) {
  GameProperty& p = GameProperty::Instance();
  const UpgradeInfoParser& parser = UpgradeInfoParser::Instance();
  // The index of the last level, which is also the number of lit pips expected, as level 0 lights
  // none.
  const auto top = [&](int type) { return static_cast<int>(parser.GetInfosByType(type).size()) - 1; };
  p.SetUpgradeAttackSpeed(top(UpgradeInfo::ATTACK_SPEED));
  p.SetUpgradeDex(top(UpgradeInfo::DEX));
  p.SetUpgradeRage(top(UpgradeInfo::RAGE));
  UpgradePanel* panel = nullptr;
  {
    engine::BuildScope scope;
    panel = &scenes::BuildUpgradePanel(engine::Scene::Active().Create("Canvas"), std::make_shared<scenes::HomeScreens>());
  }
  // Shown only after the levels are stored and the build scope has closed; the frame that follows
  // lets the cells draw those levels.
  panel->gameObject().SetActive(true);
  Frames(1);
  const struct {
    const char* name;
    UpgradeCell* cell;
  } cells[] = {{"attack speed", panel->attackSpeedCell.get()},
               {"dex", panel->dexCell.get()},
               {"rage", panel->rageChargeCell.get()}};
  for (const auto& c : cells) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(c.cell, nullptr);
    // Hidden pips are left out of the string, so an exact match means one lit pip for each level
    // above 0 and no unlit pip beside them.
    EXPECT_EQ(Pips(*c.cell), std::string(static_cast<size_t>(top(c.cell->upgradeType)), '*'));
    EXPECT_TRUE(c.cell->maxButton->activeSelf());
  }
  // Keeps the check above telling: if the rage row were no longer than its track, no pip would
  // have to be hidden.
  EXPECT_LT(top(UpgradeInfo::RAGE), panel->rageChargeCell->progressParentView->transform().childCount())
      << "the rage track as shipped is shorter than its row";
}

// The watch buttons pay rubies, not a level, and their text says so.
TEST_F(UpgradeCells, EachWatchButtonSaysItPaysRubies) {
  UpgradePanel* panel = nullptr;
  {
    engine::BuildScope scope;
    panel = &scenes::BuildUpgradePanel(engine::Scene::Active().Create("Canvas"), std::make_shared<scenes::HomeScreens>());
  }
  panel->gameObject().SetActive(true);
  Frames(1);
  // The paths start at the panel and use the object names of the built screen. Renaming one there
  // makes Find return null, and the test stops at that path.
  for (const char* path : {"window/attackSpeedCell/AttackSpeedAdButton", "window/dexCell/DexAdButton",
                           "window/rageChargeCell/RageAdButton"}) {
    SCOPED_TRACE(path);
    engine::Transform* button = panel->transform().Find(path);
    ASSERT_NE(button, nullptr);
    const auto* label = button->gameObject().GetComponentInChildren<engine::ui::Text>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "GET RUBIES");
  }
}

TEST_F(UpgradeCells, ALevelBoughtCountsFromTheNextRun) {
  GameProperty& p = GameProperty::Instance();
  auto& game = engine::Scene::Active().Create("GameController").AddComponent<GameController>();
  Frames(1);
  // With no rage level stored the run starts at the base weight, which gives the later comparisons
  // something to differ from.
  game.StartGame();
  EXPECT_FLOAT_EQ(game.rageWeight, 1.0f);
  UpgradeCell& cell = Cell(UpgradeInfo::RAGE);
  // Exactly the score that level 2 requires, so reaching a requirement is enough and it need not
  // be passed.
  p.SetBestScore(UpgradeInfoParser::Instance().rageInfos[2].constraintScore);
  // The prices of rage levels 1 and 2 together, which is why two purchases leave 0.
  p.SetRubi(300);
  cell.BuyUsingDaimond();
  cell.BuyUsingDaimond();
  EXPECT_EQ(p.GetUpgradeRage(), 2);
  EXPECT_EQ(p.GetRubi(), 0);
  game.Restart();
  EXPECT_FLOAT_EQ(game.rageWeight, 1.0f) << "a restart keeps the weight its run started with";
  game.StartGame();
  EXPECT_FLOAT_EQ(game.rageWeight, UpgradeInfoParser::Instance().rageInfos[2].affectValue);
}

}  // namespace
