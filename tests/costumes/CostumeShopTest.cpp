// The costume shop on the real main scene, driven by its buttons: the tab it opens on, the grid, trying
// on, the random unlock and its price and reveal, the special tab, the way back, what a purchase stores,
// and what every buy button of the shop and the upgrade screen answers.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "ProfileFixture.h"
#include "battle/Hero.h"
#include "costumes/CostumeCell.h"
#include "costumes/CostumeInfo.h"
#include "costumes/CostumeInfoParser.h"
#include "costumes/CostumePanel.h"
#include "costumes/ItemManager.h"
#include "data/GameProperty.h"
#include "game/RuntimeGameobject.h"
#include "platform/anim/Animator.h"
#include "platform/core/Input.h"
#include "platform/core/Random.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Trace.h"
#include "platform/media/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "scenes/GameScenes.h"
#include "screens/AlertView.h"
#include "screens/AlertViewController.h"
#include "screens/BackButtonController.h"
#include "screens/GameoverPanel.h"
#include "screens/InGamePanel.h"
#include "screens/MainPanel.h"
#include "screens/UIController.h"
#include "progression/UpgradeInfoParser.h"

namespace zorblast_test {
namespace {
using namespace Kelvaran;

// Runs the main scene frame by frame and compares what a press leaves in the profile, in
// ItemManager's open list, on the hero and on the screen. A test first calls Start, which fills
// the profile, loads the scene and looks up the shop and the hero, and then presses buttons by
// name. Engine events arrive through a listener as JSON lines in one list that lives as long as
// the process. SetUp empties that list, and some tests clear it again just before the press whose
// events they count.
std::vector<nlohmann::json>& Trace() {
  static std::vector<nlohmann::json> lines;
  return lines;
}
void Record(const nlohmann::json& line) { Trace().push_back(line); }

// Keeps the table's order, which the tests rely on when they compare it with the grid or pick
// costumes from its ends.
std::vector<int> GradeIds(int grade) {
  std::vector<int> ids;
  for (const CostumeInfo& info : CostumeInfoParser::Instance().infoList)
    if (info.grade == grade) ids.push_back(info.id);
  return ids;
}

class CostumeShop : public ProfileFixture {
 protected:
  void SetUp() override {
    ProfileFixture::SetUp();
    Trace().clear();
    engine::Trace::SetListener(&Record);
    // Set after the base SetUp has opened the empty profile, so a test begins with the default
    // costume as the one open item, whatever an earlier test bought.
    ItemManager::Instance().openItems = {GameProperty::DEFAULT_COSTUME_ID};
    ItemManager::Instance().usedSkillColdes.clear();
  }
  void TearDown() override {
    // A test that stopped early can leave its alert up; it is hidden while the engine and the
    // profile are still there.
    if (AlertViewController::IsShowing()) AlertViewController::Instance().alertView->Hide();
    engine::Trace::SetListener(nullptr);
    ProfileFixture::TearDown();
  }
  // The profile as a test gives it, then the main scene.
  void Start(int rubies, int worn = GameProperty::DEFAULT_COSTUME_ID, std::vector<int64_t> open = {}) {
    // The profile is filled before the scene loads, so the scene's objects start from these
    // values.
    GameProperty& profile = GameProperty::Instance();
    profile.SetRubi(rubies);
    profile.SetCostumeID(worn);
    for (int64_t id : open) ItemManager::Instance().AddItem(id);
    scenes::RegisterGameScenes();
    engine::SceneManager::LoadSceneNow(1);
    Frames(2);
    shop = RuntimeGameobject::Instance().uiController->costumePanel.get();
    hero = RuntimeGameobject::Instance().hero.get();
    // A failed assertion here leaves Start but not the test that called it.
    ASSERT_TRUE(shop && hero);
  }
  // Twelve frames of 1/60 s are 0.2 s, so a check after a press sees the state that much later,
  // not the frame of the press. Animations longer than that need further Frames calls.
  static void Press(const std::string& name) {
    ASSERT_TRUE(engine::ui::EventSystem::PressButtonByName(name)) << name;
    Frames(12);  // past the button's shake
  }
  // A missing object or one without a button counts as not pressable, the same as a disabled or
  // hidden button.
  static bool Pressable(const std::string& name) {
    engine::GameObject* o = engine::GameObject::Find(name);
    auto* button = o ? o->GetComponent<engine::ui::Button>() : nullptr;
    return button && button->interactable && o->activeInHierarchy();
  }
  static bool Shown(const engine::GameObject* o) { return o && o->activeInHierarchy(); }
  // The cells of the grid, in order, as costume ids.
  std::vector<int> Grid() const {
    // Reads the children of the grid object rather than the shop's own lists, so it tests what is
    // laid out on the screen and in which order.
    std::vector<int> ids;
    const engine::Transform& grid = shop->contentView->transform();
    for (int i = 0; i < grid.childCount(); ++i)
      ids.push_back(grid.GetChild(i)->gameObject().GetComponent<CostumeCell>()->costumeInfo->id);
    return ids;
  }
  // Finds the cell by its object name, such as CostumeCell_10016, so the costume must belong to
  // the tab on show.
  static CostumeCell& Cell(int id) {
    engine::GameObject* o = engine::GameObject::Find("CostumeCell_" + std::to_string(id));
    EXPECT_TRUE(o) << id;
    return *o->GetComponent<CostumeCell>();
  }
  // The back key goes down in one frame and up in the next.
  static void PressBack() {
    engine::Input::QueueKey(engine::KeyCode::Escape, true);
    Frames(1);
    engine::Input::QueueKey(engine::KeyCode::Escape, false);
    Frames(1);
  }
  static std::vector<std::string> Stack() { return BackButtonController::Instance().StackNames(); }
  static int Rubies() { return GameProperty::Instance().GetRubi(); }
  // What the hero has on now. It can differ from the profile's costume id, which is written when
  // the shop is left.
  int Worn() const { return hero->costumeInfo->id; }
  // Parses the JSON list kept in the profile, to be held against the list ItemManager has in
  // memory.
  static std::vector<int64_t> StoredOpenList() {
    return nlohmann::json::parse(GameProperty::Instance().GetOpenCostumeList()).get<std::vector<int64_t>>();
  }

  // Plain pointers into the scene that Start loaded last. Another Start or a reload of the scene
  // leaves the old values dangling, so they must be fetched again.
  CostumePanel* shop = nullptr;
  Hero* hero = nullptr;
};

TEST_F(CostumeShop, OpensOnTheWornCostumesTabWithOnlyOpenCostumesPressableAndTheWornOneOutlined) {
  Start(0, 10016, {10016});
  Press("ShopButton");
  EXPECT_EQ(shop->costumeTabGrade, 2);
  EXPECT_FALSE(RuntimeGameobject::Instance().uiController->mainPanel->gameObject().activeSelf());
  const engine::Ref<engine::GameObject> tabs[] = {shop->lowTabButton, shop->mediumTabButton, shop->highTabButton,
                                                  shop->specialButton};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    // The tabs stand in grade order from 1, so index 1 is grade 2, the grade of the worn 10016.
    // The selected tab grows in height alone.
    const bool selected = i == 1;
    EXPECT_FLOAT_EQ(tabs[i]->transform().localScale().y, selected ? 1.1f : 1.0f);
    EXPECT_FLOAT_EQ(tabs[i]->transform().localScale().x, 1.0f);
    EXPECT_EQ(tabs[i]->GetComponent<engine::ui::Image>()->sprite(), selected ? shop->selectSprite : shop->unselectSprite);
  }
  EXPECT_EQ(Grid(), GradeIds(2)) << "the table's order";
  for (int id : GradeIds(2)) {
    SCOPED_TRACE(id);
    const bool open = id == 10016;
    CostumeCell& cell = Cell(id);
    EXPECT_EQ(cell.costumeButton->interactable, open);
    EXPECT_EQ(cell.outlineImage->activeSelf(), open);
    const std::string icon = CostumeInfoParser::Instance().GetCostumeInfoByID(id)->icon;
    // A locked costume shows the icon name with a g added: icon_10012 becomes icon_10012g.
    EXPECT_EQ(cell.thumbnailImage->sprite(), open ? icon : icon + "g");
  }
  EXPECT_FALSE(engine::ui::EventSystem::PressButtonByName("CostumeCell_10012")) << "a locked costume cannot be tried on";

  // Each tab by its button; the grid and the price follow.
  Press("HighTabButton");
  EXPECT_EQ(Grid(), GradeIds(3));
  EXPECT_FLOAT_EQ(shop->highTabButton->transform().localScale().y, 1.1f);
  EXPECT_FLOAT_EQ(shop->mediumTabButton->transform().localScale().y, 1.0f);
  EXPECT_EQ(shop->unlockPriceText->text(), "2000");
  Press("LowTabButton");
  EXPECT_EQ(Grid(), GradeIds(1));
  EXPECT_EQ(shop->unlockPriceText->text(), "300") << "the last costume's price in table order";
  Press("SpecialTabButton");
  EXPECT_TRUE(Shown(shop->specialCostumeRoot.get()));
  EXPECT_FALSE(Shown(shop->normalCostumeRoot.get()));
  EXPECT_FLOAT_EQ(shop->specialButton->transform().localScale().y, 1.1f);
  EXPECT_EQ(shop->specialCostumeCell->costumeInfo->id, CostumePanel::SPECIAL_COSTUME_ID);
}

// Exactly the price opens a costume and leaves 0; one short changes nothing. The last locked costume of
// a tab takes the unlock button away.
TEST_F(CostumeShop, TheRandomUnlockChargesThePriceOpensALockedCostumeAndPutsItOn) {
  const std::vector<int> low = GradeIds(1);
  // Skips the first id and the last two, so exactly two costumes of the tab stay locked. This
  // needs 10000 to be the first of its grade in the table, and at least three costumes in that
  // grade.
  std::vector<int64_t> allButTwo(low.begin() + 1, low.end() - 2);  // 10000 is open from the start
  Start(299, GameProperty::DEFAULT_COSTUME_ID, allButTwo);
  Press("ShopButton");
  ASSERT_EQ(shop->unlockPrice, 300);
  // A copy, not a reference, so the later comparisons see the list as it was before the presses.
  const auto openBefore = ItemManager::Instance().openItems;
  Press("UnlockButton");
  EXPECT_EQ(Rubies(), 299);
  EXPECT_EQ(ItemManager::Instance().openItems, openBefore);
  EXPECT_EQ(Worn(), GameProperty::DEFAULT_COSTUME_ID);
  // Nor does it take a number from the generator, which the battle's seeded draws share.
  engine::Random::InitState(5);
  // Called directly and not through Press, whose frames could let other code draw numbers. With
  // the same seed, the number after the refused unlock must be the first of the sequence; had the
  // unlock drawn one, it would be the second.
  shop->UnlockRandomAction();
  const uint64_t next = engine::Random::NextBits();
  engine::Random::InitState(5);
  EXPECT_EQ(next, engine::Random::NextBits()) << "a refused unlock drew a number";

  GameProperty::Instance().SetRubi(300);
  Press("UnlockButton");
  EXPECT_EQ(Rubies(), 0);
  ASSERT_EQ(ItemManager::Instance().openItems.size(), openBefore.size() + 1);
  // A newly opened costume is appended, so the last entry is the one just drawn.
  const int gained = static_cast<int>(ItemManager::Instance().openItems.back());
  // The draw is random between the two locked costumes, so either is right.
  EXPECT_TRUE(gained == low[low.size() - 1] || gained == low[low.size() - 2]) << gained;
  EXPECT_EQ(StoredOpenList(), ItemManager::Instance().openItems);
  EXPECT_EQ(Worn(), gained);
  EXPECT_EQ(hero->animator->currentStateName(), "cha_special");
  EXPECT_TRUE(Cell(gained).costumeButton->interactable);
  EXPECT_TRUE(Cell(gained).outlineImage->activeSelf());
  EXPECT_FALSE(Cell(GameProperty::DEFAULT_COSTUME_ID).outlineImage->activeSelf());
  // Holds the costumes of the tab still to be drawn: two before this unlock, one after it.
  EXPECT_EQ(shop->unlockCostumeIds.size(), 1u);
  EXPECT_TRUE(engine::GameObject::Find("effect_pang")) << "the pang over the hero";
  nlohmann::json costume;
  // The trace covers the whole test so far; the loop keeps the last costume event, which is the
  // one of the unlock.
  for (const auto& line : Trace())
    if (line["event"] == "costume") costume = line;
  EXPECT_EQ(costume["worn"], gained);
  EXPECT_EQ(costume["opened"], gained);
  EXPECT_EQ(costume["price"], 300);
  EXPECT_EQ(GameProperty::Instance().GetCostumeID(), GameProperty::DEFAULT_COSTUME_ID) << "stored only on leaving";

  GameProperty::Instance().SetRubi(300);
  Press("UnlockButton");
  EXPECT_EQ(Rubies(), 0);
  EXPECT_FALSE(Shown(&shop->unlockButton->gameObject())) << "every costume of the tab is open";
  EXPECT_TRUE(Shown(shop->unlockAllOpenObject.get()));
  EXPECT_EQ(shop->unlockPriceText->text(), "300");
}

// A costume of the tab opened while the shop shows (a coupon, the attendance reward) is not drawn
// again; with nothing left to draw the press charges nothing.
TEST_F(CostumeShop, AnUnlockWithNothingLeftToDrawChargesNothing) {
  Start(1000);
  Press("ShopButton");
  ASSERT_TRUE(Pressable("UnlockButton"));
  // Opens the costumes past the shop, which has already laid out its tab and still offers the
  // button. The press itself has to find out that nothing is locked any more.
  for (int id : GradeIds(1)) ItemManager::Instance().AddItem(id);
  const auto open = ItemManager::Instance().openItems;
  Press("UnlockButton");
  EXPECT_EQ(Rubies(), 1000);
  EXPECT_EQ(ItemManager::Instance().openItems, open);
  EXPECT_FALSE(Shown(&shop->unlockButton->gameObject()));
  EXPECT_TRUE(Shown(shop->unlockAllOpenObject.get())) << "the tab says that all is open";
}

TEST_F(CostumeShop, TheSpecialCostumeIsSoldOnceWhileItsButtonsLast) {
  GameProperty::Instance().SetAttendanceDays(4);
  // One ruby short of the special costume's price of 5000.
  Start(4999);
  Press("ShopButton");
  Press("SpecialTabButton");
  EXPECT_TRUE(Pressable("SpecialBuyButton"));
  EXPECT_TRUE(Pressable("SpecialAttandanceButton"));
  Press("SpecialAttandanceButton");
  ASSERT_TRUE(AlertViewController::IsShowing());
  EXPECT_EQ(AlertViewController::Instance().alertView->titleText->text(), "Your attendance record: 4 / 9 days");
  AlertViewController::Instance().alertView->Hide();

  Press("SpecialBuyButton");
  EXPECT_EQ(Rubies(), 4999);
  EXPECT_FALSE(ItemManager::Instance().ContainOpenItem(CostumePanel::SPECIAL_COSTUME_ID));
  GameProperty::Instance().SetRubi(5000);
  Press("SpecialBuyButton");
  EXPECT_EQ(Rubies(), 0);
  EXPECT_TRUE(ItemManager::Instance().ContainOpenItem(CostumePanel::SPECIAL_COSTUME_ID));
  EXPECT_EQ(Worn(), CostumePanel::SPECIAL_COSTUME_ID);
  EXPECT_EQ(shop->costumeTabGrade, CostumePanel::SPECIAL_GRADE);
  EXPECT_TRUE(Shown(shop->specialCostumeRoot.get()));
  EXPECT_FALSE(Pressable("SpecialBuyButton"));
  EXPECT_FALSE(Pressable("SpecialAttandanceButton"));
  EXPECT_TRUE(shop->specialCostumeCell->costumeButton->interactable) << "now it can be tried on";

  // Bought already: refused without a charge, whoever asks.
  GameProperty::Instance().SetRubi(6000);
  // The button can no longer be pressed, so the action is called directly. 6000 rubies would pay
  // for it again, so an unchanged balance shows that ownership is the reason and not the price.
  shop->BuySpecialCostumeByRubiAction();
  EXPECT_EQ(Rubies(), 6000);
}

TEST_F(CostumeShop, LeavingKeepsTheCostumeTriedOnLastAndGlidesTheCameraBack) {
  Start(0, GameProperty::DEFAULT_COSTUME_ID, {10001});
  engine::Camera* camera = shop->mainCamera.get();
  ASSERT_TRUE(camera);
  // Taken before the shop opens, because opening it moves the camera 4 units down.
  const engine::Vector3 rest = camera->transform().position();
  Press("ShopButton");
  // Together with the twelve frames of the press this gives the glide 52 frames, about 0.87 s, to
  // come within 0.05 of its end.
  Frames(40);
  EXPECT_NEAR(camera->transform().position().y, rest.y - 4, 0.05f);
  EXPECT_NEAR(camera->transform().position().z, rest.z, 1e-4f);
  Press("CostumeCell_10001");
  EXPECT_EQ(Worn(), 10001);
  EXPECT_EQ(hero->animator->currentStateName(), "cha_special");
  EXPECT_TRUE(Cell(10001).outlineImage->activeSelf());
  EXPECT_FALSE(Cell(GameProperty::DEFAULT_COSTUME_ID).outlineImage->activeSelf());

  Press("CostumeCloseButton");
  // Checked before the closing glide is over: the costume is stored by the press, not when the
  // panel disappears.
  EXPECT_EQ(GameProperty::Instance().GetCostumeID(), 10001);
  Frames(30);
  EXPECT_FALSE(shop->gameObject().activeSelf());
  EXPECT_TRUE(RuntimeGameobject::Instance().uiController->mainPanel->gameObject().activeSelf());
  EXPECT_FALSE(RuntimeGameobject::Instance().uiController->ingamePanel->gameObject().activeSelf());
  EXPECT_NEAR(camera->transform().position().y, rest.y, 0.05f);
  EXPECT_EQ(Worn(), 10001);
  EXPECT_EQ(hero->animator->currentStateName(), "cha_stand00");

  Press("ShopButton");
  EXPECT_TRUE(Cell(10001).outlineImage->activeSelf());
}

// The way back leaves the back-key stack as it found it: the shop off it and the game over on top, so
// that the back key on the game over still returns to the main screen.
TEST_F(CostumeShop, LeavingAfterTheGameOverReturnsToTheRunsScreens) {
  GameProperty::Instance().SetDidShowTutorial(true);
  // The stack belongs to a single shared controller, and the checks below compare its whole
  // content, so it must start empty.
  BackButtonController::Instance().Clear();
  Start(0);
  UIController& ui = *RuntimeGameobject::Instance().uiController;
  // Puts the screens by hand into the state of a finished run: main screen off, run screen on,
  // game over shown.
  ui.mainPanel->gameObject().SetActive(false);
  ui.ingamePanel->gameObject().SetActive(true);
  ui.ingamePanel->gameoverPanel->Show();
  Frames(1);
  ASSERT_EQ(Stack(), std::vector<std::string>{"GameoverPanel"});
  Press("CostumeButton");
  EXPECT_TRUE(shop->gameObject().activeSelf());
  EXPECT_TRUE(shop->bFromeIngame);
  // While the shop is open the game over is off the stack, so the back key reaches the shop alone.
  EXPECT_EQ(Stack(), std::vector<std::string>{"CostumePanel"});
  Press("CostumeCloseButton");
  Frames(40);
  EXPECT_FALSE(shop->gameObject().activeSelf());
  EXPECT_TRUE(ui.ingamePanel->gameObject().activeSelf());
  EXPECT_TRUE(ui.ingamePanel->gameoverPanel->gameObject().activeInHierarchy()) << "the game over is still there";
  EXPECT_FALSE(ui.mainPanel->gameObject().activeSelf());
  EXPECT_EQ(Stack(), std::vector<std::string>{"GameoverPanel"});

  // The back key on the game over reloads the main scene, which opens on the main screen.
  const engine::Ref<CostumePanel> before = shop;
  PressBack();
  Frames(2);
  EXPECT_FALSE(before) << "the scene was reloaded";
  // Looked up anew, because ui and shop refer to the scene that has just been unloaded.
  UIController* reloaded = RuntimeGameobject::Instance().uiController.get();
  ASSERT_TRUE(reloaded);
  EXPECT_TRUE(reloaded->mainPanel->gameObject().activeSelf());
  EXPECT_FALSE(reloaded->ingamePanel->gameObject().activeSelf());
}

// A purchase is one profile transaction: a process killed between the charge and the costume (here from
// inside the charge's own notification) leaves neither.
TEST_F(CostumeShop, AKilledPurchaseLeavesTheRubiesAndTheCollectionAsTheyWere) {
  Start(5000);
  Press("ShopButton");
  Press("SpecialTabButton");
  const std::string path = dataDir_ + "/profile.db";
  // Closed before the fork so that the two processes do not share one open store; the child and
  // the parent each open the file for themselves.
  engine::PlayerPrefs::Close();
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    engine::PlayerPrefs::Open(path);
    // Replaced in the child's copy of the memory alone, so the parent's callback is untouched.
    // SIGKILL cannot be caught, so no destructor or rollback code runs after it.
    GameProperty::Instance().refreshRubiText = [] { raise(SIGKILL); };
    shop->BuySpecialCostumeByRubiAction();
    // Reached if the charge never called the callback. A normal exit makes WIFSIGNALED false in
    // the parent, and _exit keeps the child from running the rest of the test program.
    _exit(3);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the child reached the charge";
  // The parent opens the file the child was writing to, so it reads what the killed purchase left
  // on disk.
  engine::PlayerPrefs::Open(path);
  EXPECT_EQ(Rubies(), 5000);
  EXPECT_EQ(StoredOpenList(), (std::vector<int64_t>{GameProperty::DEFAULT_COSTUME_ID}));
}

// Every buy button answers a press: refused, the alert says what is missing (rubies, or the best score
// an upgrade level asks for) and nothing is charged; bought, the rubies go.
TEST_F(CostumeShop, EveryBuyButtonSaysWhyItBuysNothing) {
  struct Case {
    const char* name;
    const char* screen;
    const char* tab;  // or nullptr
    const char* buy;
    int rubies, best, attackSpeedLevel;
    const char* refusal;  // the purchase_refused reason, or nullptr when it buys
    const char* alert;    // the alert's text, its start for a reveal, nullptr for none
    int rubiesAfter;
  };
  // The shortfalls follow from the prices: 300 - 120 = 180, 5000 - 4000 = 1,000 and 100 - 60 = 40.
  // In the score case 10000 rubies are plenty, so the best score of 39 against 40 is the one
  // obstacle; the last case shows that exactly 40 is enough.
  const Case cases[] = {
      {"unlock short", "ShopButton", nullptr, "UnlockButton", 120, 0, 0, "rubies",
       "Not enough rubies!\n180 more needed.", 120},
      {"unlock bought", "ShopButton", nullptr, "UnlockButton", 300, 0, 0, nullptr, "NEW COSTUME!\n", 0},
      {"special short", "ShopButton", "SpecialTabButton", "SpecialBuyButton", 4000, 0, 0, "rubies",
       "Not enough rubies!\n1,000 more needed.", 4000},
      {"special bought", "ShopButton", "SpecialTabButton", "SpecialBuyButton", 5000, 0, 0, nullptr, nullptr, 0},
      {"upgrade below its score", "UpgradeButton", nullptr, "AttackSpeedBuyButton", 10000, 39, 2, "best_score",
       "Best score 40 needed.\nYour best: 39", 10000},
      {"upgrade short", "UpgradeButton", nullptr, "AttackSpeedBuyButton", 60, 0, 0, "rubies",
       "Not enough rubies!\n40 more needed.", 60},
      {"upgrade bought", "UpgradeButton", nullptr, "AttackSpeedBuyButton", 350, 40, 2, nullptr, nullptr, 0},
  };
  // The cases share one profile and one open list. The short special purchase has to come before
  // the successful one, since the costume is sold once.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameProperty::Instance().SetBestScore(c.best);
    GameProperty::Instance().SetUpgradeAttackSpeed(c.attackSpeedLevel);
    Start(c.rubies);
    Press(c.screen);
    if (c.tab) Press(c.tab);
    // Cleared after the screen and tab are open, so the refusals counted below come from the buy
    // press.
    Trace().clear();
    Press(c.buy);
    std::vector<nlohmann::json> refused;
    for (const auto& line : Trace())
      if (line["event"] == "purchase_refused") refused.push_back(line);
    EXPECT_EQ(Rubies(), c.rubiesAfter);
    if (c.refusal) {
      ASSERT_EQ(refused.size(), 1u);
      EXPECT_EQ(refused[0]["reason"], c.refusal);
    } else {
      EXPECT_TRUE(refused.empty());
    }
    ASSERT_EQ(AlertViewController::IsShowing(), c.alert != nullptr);
    if (c.alert) {
      const std::string shown = AlertViewController::Instance().alertView->titleText->text();
      // rfind with position 0 tests for a prefix. A reveal goes on with the name of a randomly
      // drawn costume, so its start is as much as the table above can fix.
      EXPECT_EQ(shown.rfind(c.alert, 0), 0u) << shown;
    }
    // A leftover alert would still be showing in the next case, which may expect none.
    if (AlertViewController::IsShowing()) AlertViewController::Instance().alertView->Hide();
  }
  EXPECT_EQ(GameProperty::Instance().GetUpgradeAttackSpeed(), 3) << "the last case bought level 3";
}

// A random unlock names what it opened, its hearts and its skill, in the player's language, with the
// fanfare.
TEST_F(CostumeShop, TheRandomUnlockRevealsTheCostumeItOpened) {
  struct Case {
    const char* language;
    int grade, locked;
    const char* reveal;
  };
  const Case cases[] = {
      {"en", 2, 10016, "NEW COSTUME!\nThunderclap Warlord\nHearts 2   Skill charges 2\nWith its own special skill!"},
      {"ko", 1, 10003, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    GameProperty::Instance().SetLanguageCode(c.language);  // the scene applies it
    std::vector<int64_t> open;
    for (int id : GradeIds(c.grade))
      if (id != c.locked && id != GameProperty::DEFAULT_COSTUME_ID) open.push_back(id);
    const CostumeInfo& info = *CostumeInfoParser::Instance().GetCostumeInfoByID(c.locked);
    // The rubies are the locked costume's own typeValue, while the shop charges that of the tab's
    // last costume, so a case needs a costume whose value covers that price. Wearing a costume of
    // the same grade makes the shop open on the right tab.
    Start(info.typeValue, static_cast<int>(open.front()), open);
    Press("ShopButton");
    ASSERT_EQ(shop->costumeTabGrade, c.grade);
    Trace().clear();
    Press("UnlockButton");
    ASSERT_TRUE(ItemManager::Instance().ContainOpenItem(c.locked));
    ASSERT_TRUE(AlertViewController::IsShowing());
    const std::string shown = AlertViewController::Instance().alertView->titleText->text();
    // With no fixed text in the case, the expected one is put together from the table's values and
    // from Name(), which must be read after Start, once the scene has applied the language.
    const std::string expected =
        c.reveal ? std::string(c.reveal)
                 : "새 코스튬!\n" + info.Name() + "\n하트 " + std::to_string(info.life) + "   스킬 충전 " +
                       std::to_string(info.skillInventory) + "\n스킬: 분노 공격";
    EXPECT_EQ(shown, expected);
    bool fanfare = false;
    // The trace was cleared before the unlock, so a fanfare played earlier cannot satisfy this.
    for (const auto& line : Trace())
      if (line["event"] == "sound" && line["source"] == "fanfare" && line["action"] == "play") fanfare = true;
    EXPECT_TRUE(fanfare);
    AlertViewController::Instance().alertView->Hide();
  }
}

}  // namespace
}  // namespace zorblast_test
