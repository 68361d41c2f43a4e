// The home screen: the rank text with its change marker and badge, the ruby text's grouping, the free
// drops and the scores.
#include <gtest/gtest.h>

#include "../framework/ScreensFixture.h"
#include "battle/GameCenter.h"
#include "battle/Hero.h"
#include "data/GameProperty.h"
#include "data/Util.h"
#include "platform/core/Random.h"
#include "platform/services/Localization.h"
#include "platform/services/Settings.h"
#include "platform/services/ShareSheet.h"
#include "screens/InformPanel.h"

namespace zorblast_test {
namespace {
using Kelvaran::GameProperty;
using Kelvaran::MainPanel;

// Puts a second, fully wired main panel next to the bare one that BuildScreens makes, because that
// one has no texts or badge to look at. Stored values are read when the panel opens, so tests of
// the opening state write the profile first and call Home after it. Later changes go through
// SetRank, the ruby refresh or the button actions on the returned panel. The profile, the language
// and the game centre's settings are shared state, which tests set and partly put back themselves.
class MainPanelTest : public ScreensFixture {
 protected:
  void SetUp() override {
    ScreensFixture::SetUp();
    BuildScreens();
  }

  // A main panel with its texts, badge and hint, shown for one frame (its start-up steps run).
  MainPanel& Home() {
    MainPanel* panel = nullptr;
    {
      // The fields are all filled inside this scope, ahead of the frame that runs the start-up
      // steps, so those steps find the texts and badge in place.
      engine::BuildScope scope;
      engine::GameObject& obj = Object("Home", true);
      panel = &obj.AddComponent<MainPanel>();
      panel->rankText = &Object("rankText", true, &obj).AddComponent<engine::ui::Text>();
      panel->bestScoreText = &Object("best", true, &obj).AddComponent<engine::ui::Text>();
      panel->totalScoreText = &Object("total", true, &obj).AddComponent<engine::ui::Text>();
      panel->rubiText = &Object("rubi", true, &obj).AddComponent<engine::ui::Text>();
      panel->rankImage = &Object("rankImage", true, &obj).AddComponent<engine::ui::Image>();
      panel->tooltipRankButton = &Object("tooltip", false, &obj);
      panel->rankActivityIndicatorView = &Object("spinner", true, &obj);
      engine::GameObject& reward = Object("reward", true, &obj);
      reward.AddComponent<engine::ui::Image>();
      reward.AddComponent<engine::ui::Button>();
      panel->rewardButton = &reward;
      // One badge for each tier from 0 to 6; the tier is the index into this list.
      panel->rankSprites = {"badge0", "badge1", "badge2", "badge3", "badge4", "badge5", "badge6"};
      // Opening writes the text once; later changes reach it through the controller's list.
      ui->rubiTexts.push_back(panel->rubiText);
    }
    Frames(1);
    return *panel;
  }
  void TearDown() override {
    // Undoes a language switch even when a test stopped early at a failed assertion.
    engine::Localization::Reset();
    ScreensFixture::TearDown();
  }
};

TEST_F(MainPanelTest, FirstLaunchShowsNoRankAndTheHint) {
  MainPanel& home = Home();
  // A fresh profile has no stored rank, which counts as 0 and shows as dashes with the badge
  // hidden.
  EXPECT_EQ(home.rankText->text(), "Rank ---");
  EXPECT_FALSE(home.rankImage->gameObject().activeSelf());
  EXPECT_TRUE(home.tooltipRankButton->activeSelf());
}

TEST_F(MainPanelTest, RankTextMarksTheChangeSinceTheLastRankShown) {
  MainPanel& home = Home();
  struct Case {
    int stored, rank;
    std::string text;
    const char* badge;
  };
  // The marker is the stored rank minus the new one. 12 to 7 gives 5 places up in red, 7 to 12
  // gives 5 down in aqua, and equal ranks give none. A new rank of 0 still counts: 3 to 0 shows
  // dashes with 3 up, and the badge of tier 1, which is the tier of rank 0.
  const Case cases[] = {
      {0, 7, "Rank 7", "badge1"},  // no earlier rank: no marker
      {12, 7, "Rank 7(<color=red>▲5</color>)", "badge1"},
      {7, 12, "Rank 12(<color=aqua>▼5</color>)", "badge2"},
      {12, 12, "Rank 12", "badge2"},
      {3, 0, "Rank ---(<color=red>▲3</color>)", "badge1"},
  };
  for (const Case& c : cases) {
    // Must precede SetRank, which compares with the stored rank and then overwrites it.
    GameProperty::Instance().SetRanking(c.stored);
    home.SetRank(c.rank);
    EXPECT_EQ(home.rankText->text(), c.text) << c.stored << " -> " << c.rank;
    EXPECT_EQ(home.rankImage->sprite(), c.badge) << c.rank;
    EXPECT_EQ(GameProperty::Instance().GetRanking(), c.rank);
  }
  EXPECT_TRUE(home.rankImage->gameObject().activeSelf());
  EXPECT_FALSE(home.tooltipRankButton->activeSelf());
  EXPECT_FALSE(home.rankActivityIndicatorView->activeSelf());
}

TEST_F(MainPanelTest, TheRankWordAndTheRankAreOneSpaceApartInEveryLanguage) {
  struct Case {
    const char* language;
    const char* unknown;
    const char* ranked;
  };
  const Case cases[] = {{"en", "Rank ---", "Rank 7"}, {"ko", "순위 ---", "순위 7"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    engine::Localization::SetCurrentLanguage(c.language);
    ASSERT_EQ(engine::Localization::currentLanguage(), c.language);
    // Made anew for each language, because the opening text is built in the language current at
    // that time.
    MainPanel& home = Home();
    EXPECT_EQ(home.rankText->text(), c.unknown);
    home.SetRank(7);
    EXPECT_EQ(home.rankText->text(), c.ranked);
    home.SetRank(0);
    // The stored rank is 7 from the call before, so going to 0 gives 7 - 0 = 7 places up.
    EXPECT_EQ(home.rankText->text(), std::string(c.unknown) + "(<color=red>▲7</color>)");
    // Back to no rank, or the next language would not open with the unknown text.
    GameProperty::Instance().SetRanking(0);
  }
}

TEST(RankTier, FollowsTheTierTable) {
  // Both ends of each range are tried: 2 to 10 is tier 1, 11 to 50 tier 2, 51 to 100 tier 3, 101
  // to 300 tier 4, 301 to 500 tier 5 and 501 to 1000 tier 6. Rank 1 has tier 0 to itself at the
  // top, and 1001 gets tier 0 as well. Zero and negative ranks fall into tier 1.
  const std::pair<int, int> cases[] = {{1, 0},   {2, 1},   {10, 1},  {0, 1},   {-5, 1},  {11, 2},   {50, 2},  {51, 3},
                                       {100, 3}, {101, 4}, {300, 4}, {301, 5}, {500, 5}, {501, 6}, {1000, 6}, {1001, 0}};
  for (auto [rank, tier] : cases) EXPECT_EQ(MainPanel::RankTier(rank), tier) << rank;
}

TEST_F(MainPanelTest, RubiesShowPlainOnOpeningAndGroupedAfterAChange) {
  GameProperty::Instance().SetRubi(12345);
  MainPanel& home = Home();
  // Opening writes the bare digits; grouping comes with the controller's refresh, which the second
  // half of the test calls.
  EXPECT_EQ(home.rubiText->text(), "12345");
  GameProperty::Instance().SetRubi(12346);
  ui->RefreshRubiText();
  EXPECT_EQ(home.rubiText->text(), Kelvaran::Util::ToFormattedThousands(12346));
  EXPECT_NE(home.rubiText->text(), "12346") << "the test locale must group thousands";
}

TEST_F(MainPanelTest, ScoresUseTheLocalisedLabelsAndGrouping) {
  GameProperty::Instance().SetBestScore(4321);
  MainPanel& home = Home();
  EXPECT_EQ(home.bestScoreText->text(),
            Kelvaran::Util::LocalizedText("best_score") + ": " + Kelvaran::Util::ToFormattedThousands(4321));
  // Searching backwards from position 0 can match only at the start, so this checks the label and
  // leaves the number open.
  EXPECT_EQ(home.totalScoreText->text().rfind(Kelvaran::Util::LocalizedText("total_score") + ": ", 0), 0u);
}

// The free drops: a coin or a ruby over the hero's head per press, 200 in a profile's lifetime.
TEST_F(MainPanelTest, FreeDropsRunOutAfterTwoHundred) {
  MainPanel& home = Home();
  auto& hero = Object("Hero", true).AddComponent<Kelvaran::Hero>();
  hero.headPostionObject = &Object("head", true, &hero.gameObject());
  // The drop goes over the head of the hero registered here, so hero and controller must be set
  // before the first press.
  Kelvaran::RuntimeGameobject::Instance().hero = &hero;
  Kelvaran::RuntimeGameobject::Instance().gameController = game;
  EXPECT_EQ(GameProperty::Instance().GetConnectRewardCount(), 200);

  // The first press is made alone with this setting and the other 199 with 0, so the first drop
  // must be a ruby and the last a coin whatever the random draws are.
  Kelvaran::GameCenter::Instance().rubiDropProbability = 1000;  // every draw is below: rubies
  home.RewardButtonAction();
  Kelvaran::GameCenter::Instance().rubiDropProbability = 0;  // none is: coins
  // Starts at 1 because one press is already spent: 1 + 199 = 200.
  for (int i = 1; i < 200; ++i) home.RewardButtonAction();
  const int rubies = GameProperty::Instance().GetRubi();
  EXPECT_EQ(GameProperty::Instance().GetConnectRewardCount(), 0);
  const auto drops = Events("drop");
  // Stops the test on a wrong count, as front and back need a list that is not empty.
  ASSERT_EQ(drops.size(), 200u);
  EXPECT_EQ(drops.front().value("kind", ""), "ruby");
  EXPECT_EQ(drops.back().value("kind", ""), "coin");
  EXPECT_FALSE(home.rewardButton->GetComponent<engine::ui::Button>()->interactable);

  // Calls the action directly, past the disabled button: the action itself must refuse once the
  // count is 0, and must not take it below.
  home.RewardButtonAction();
  EXPECT_EQ(Events("drop").size(), 200u);
  EXPECT_EQ(GameProperty::Instance().GetRubi(), rubies);
  EXPECT_EQ(GameProperty::Instance().GetConnectRewardCount(), 0);
  // The game centre is a single shared object, so the changed probability would otherwise stay for
  // later tests.
  Kelvaran::GameCenter::Instance().rubiDropProbability = 15;
}

// Home and game over share the same welcome text, with the web page of the settings, under a notice.
TEST_F(MainPanelTest, ShareSendsTheWelcomeTextWithTheWebPage) {
  engine::Settings::Override("links.web", "https://zorblast.test/play");
  engine::ShareSheet::ResetForTests();
  Kelvaran::RuntimeGameobject::Instance().uiController = ui;
  Home().ShareButtonAction();
  // The game-over panel is still hidden; its action is called directly and has to work without
  // being shown.
  gameover->ShareButtonAction();
  // Two equal entries, one from each panel, with the page on a line of its own after the welcome
  // text.
  const std::vector<std::string> expected(2, "Welcome to Zorblast!\nhttps://zorblast.test/play");
  EXPECT_EQ(engine::ShareSheet::sharedTexts(), expected);
  EXPECT_TRUE(ui->informPanel->gameObject().activeSelf());
  EXPECT_EQ(ui->informPanel->informText->text(), "Preparing...");
  engine::Settings::LoadFromText("{}");
}

}  // namespace
}  // namespace zorblast_test
