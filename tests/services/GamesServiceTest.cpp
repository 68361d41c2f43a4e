// The games service: sign-in and its ban, the rank on the main screen, achievements once per device and
// only for the tier reached, over the local service (SQLite in the data folder).
#include <gtest/gtest.h>

#include "AdsFixture.h"
#include "data/GameProperty.h"
#include "platform/services/GamesService.h"
#include "platform/services/Settings.h"
#include "platform/ui/Text.h"
#include "screens/MainPanel.h"
#include "services/GPGConstants.h"
#include "services/GooglePlayServiceController.h"

namespace {
using namespace Kelvaran;
using engine::games::GamesService;

// Runs the controller against the local games service, with the outcome of sign-in and score
// loading chosen through settings. Calls only start the work and the answers come in later frames,
// so a call is followed by Frames before its result is checked. Results are read from the profile,
// which holds the ban, the rank and the achievement list, from the main panel's widgets and from
// the recorded "gpg" events. SetUp makes both outcomes succeed, and a test that needs a failure
// overrides it.
class GamesServiceTest : public zorblast_test::AdsFixture {
 protected:
  void SetUp() override {
    AdsFixture::SetUp();
    engine::Settings::Load();  // the shipped achievement catalogue
    engine::Settings::Override("gamesService.signIn", "success");
    engine::Settings::Override("gamesService.scoreLoad", "success");
    // With no latency an answer needs only the two or three frames that the tests run.
    engine::Settings::Override("gamesService.latencySeconds", 0.0);
    MainPanel* panel = ui->mainPanel.get();
    panel->rankText = &Object("rankText", true, &panel->gameObject()).AddComponent<engine::ui::Text>();
    // Green hidden and gray shown is the signed-out state; a successful sign-in swaps the two.
    panel->greenRankButton = &Object("GreenRankButton", false, &panel->gameObject());
    panel->grayRankButton = &Object("GrayRankButton", true, &panel->gameObject());
  }
  // Some tests switch an outcome to failure, so both are put back to success here.
  void TearDown() override {
    engine::Settings::Override("gamesService.signIn", "success");
    engine::Settings::Override("gamesService.scoreLoad", "success");
    AdsFixture::TearDown();
  }
  static GooglePlayServiceController& Games() { return GooglePlayServiceController::Instance(); }
  // True stands for a press of the button, which ignores the ban; false stands for the automatic
  // attempt, which the ban stops.
  static void SignIn(bool ignoreAttempt = true) {
    Games().AuthenticateAndLoaddRanking(ignoreAttempt);
    Frames(3);
  }
  // Keeps only events that carry an achievement, in the order they were recorded. Repeats stay in,
  // so a double report shows up in the size.
  std::vector<std::string> Reported() const {
    std::vector<std::string> out;
    for (const auto& e : Events("gpg"))
      if (e.contains("achievement")) out.push_back(e["achievement"]);
    return out;
  }
  std::string RankText() const { return ui->mainPanel->rankText->text(); }
};

TEST_F(GamesServiceTest, SignInFailureBansTheAutomaticAttemptUntilAManualOneSucceeds) {
  GameProperty& profile = GameProperty::Instance();
  engine::Settings::Override("gamesService.signIn", "failure");
  SignIn(false);
  EXPECT_FALSE(Games().IsAuthenticate());
  EXPECT_TRUE(profile.GetBanGPGLogin());
  EXPECT_TRUE(ui->mainPanel->grayRankButton->activeSelf());

  engine::Settings::Override("gamesService.signIn", "success");
  // Counted after the failed attempt, so that only events of the banned attempt could raise the
  // number.
  const size_t attempts = Events("gpg").size();
  SignIn(false);  // the daily start while banned
  EXPECT_EQ(Events("gpg").size(), attempts) << "no attempt while banned";
  EXPECT_FALSE(Games().IsAuthenticate());

  SignIn(true);  // the leaderboard button
  EXPECT_TRUE(Games().IsAuthenticate());
  EXPECT_FALSE(profile.GetBanGPGLogin());
  EXPECT_TRUE(ui->mainPanel->greenRankButton->activeSelf());
  EXPECT_FALSE(ui->mainPanel->grayRankButton->activeSelf());
}

TEST_F(GamesServiceTest, TheRankComesFromTheStoredBestAmongTheRivalsAndMovesWithIt) {
  SignIn();
  EXPECT_EQ(GameProperty::Instance().GetRanking(), 0) << "no entry yet";
  Games().RecordScore(90);
  Frames(2);
  Games().LoadUsersAndDisplay();
  Frames(2);
  const int first = GameProperty::Instance().GetRanking();
  // The service's own rank for a score of 90 is the yardstick, so the test does not depend on the
  // rivals' actual scores.
  EXPECT_EQ(first, GamesService::RankOf(90));
  // A first place could not improve, and the comparison with the second rank below needs room to
  // rise.
  EXPECT_GT(first, 1);
  Games().RecordScore(40);  // a worse run keeps the best
  // Sent after the worse score without a frame in between, so 300 must win over both 90 and 40.
  Games().RecordScore(300);
  Frames(2);
  Games().LoadUsersAndDisplay();
  Frames(2);
  const int second = GameProperty::Instance().GetRanking();
  EXPECT_LT(second, first);
  // The label shows an up triangle and the places gained: moving from rank 12 to rank 9 would show
  // 3.
  EXPECT_NE(RankText().find("\u25b2" + std::to_string(first - second)), std::string::npos) << RankText();
}

TEST_F(GamesServiceTest, TheRankIsWrittenOnlyWhileTheMainScreenShows) {
  SignIn();
  Games().RecordScore(90);
  Frames(2);
  // Zero acts as a marker, so any write by the load that follows would be noticed.
  GameProperty::Instance().SetRanking(0);
  Games().LoadUsersAndDisplay();
  ui->mainPanel->gameObject().SetActive(false);  // a run started before the scores came
  Frames(2);
  EXPECT_EQ(GameProperty::Instance().GetRanking(), 0);
  ui->mainPanel->gameObject().SetActive(true);
  // The same load with the panel showing does write the rank, which proves that the score was
  // there and only the hidden panel held it back.
  Games().LoadUsersAndDisplay();
  Frames(2);
  EXPECT_EQ(GameProperty::Instance().GetRanking(), GamesService::RankOf(90));
}

TEST_F(GamesServiceTest, AFailedScoreLoadShowsNoRank) {
  SignIn();
  Games().RecordScore(90);
  Frames(2);
  Games().LoadUsersAndDisplay();
  Frames(2);
  // A rank must be there first, otherwise the zero after the failed load would prove nothing.
  ASSERT_GT(GameProperty::Instance().GetRanking(), 0);
  engine::Settings::Override("gamesService.scoreLoad", "failure");
  Games().LoadUsersAndDisplay();
  Frames(2);
  EXPECT_EQ(GameProperty::Instance().GetRanking(), 0);
  // Searching backwards from position 0 can only match at the start, so this checks that the text
  // begins with the label for rank 0.
  EXPECT_EQ(RankText().rfind(MainPanel::RankLabel(0), 0), 0u) << RankText();
}

TEST_F(GamesServiceTest, OnlyTheHighestScoreTierReachedIsReported) {
  struct Case {
    int combo;
    std::string expected;  // empty: none
  };
  // 9 and 10, 49 and 50, and 299 and 300 pin three tier edges from both sides, 120 samples a tier
  // in the middle, and 5000 shows that the top tier has no upper end.
  const Case cases[] = {{9, ""},
                        {10, GPGConstants::achievement_i_am_furious},
                        {49, GPGConstants::achievement_i_am_furious},
                        {50, GPGConstants::achievement_im_getting_so_heated},
                        {120, GPGConstants::achievement_im_getting_excited},
                        {299, GPGConstants::achievement_feel_my_power},
                        {300, GPGConstants::achievement_grumvald},
                        {5000, GPGConstants::achievement_grumvald}};
  for (const Case& c : cases) EXPECT_EQ(GooglePlayServiceController::ComboAchievement(c.combo), c.expected) << c.combo;

  SignIn();
  Games().CheckAchivementForCombo(120);
  Frames(2);
  EXPECT_EQ(Reported(), std::vector<std::string>{GPGConstants::achievement_im_getting_excited});
  // Reads the service's own store, since the reported events alone would not show a lower tier
  // being unlocked on the service's side.
  const auto stored = GamesService::Achievements();
  int unlocked = 0;
  for (const auto& a : stored) unlocked += a.unlocked ? 1 : 0;
  EXPECT_EQ(unlocked, 1) << "the lower tiers are not unlocked on the way";
}

TEST_F(GamesServiceTest, AnAchievementIsReportedOncePerDeviceAndRememberedInTheProfile) {
  SignIn();
  Games().CheckAchivementForCombo(60);
  Frames(2);
  // 70 falls in the same tier as 60, so a second report could only be a repeat.
  Games().CheckAchivementForCombo(70);
  Frames(2);
  EXPECT_EQ(Reported().size(), 1u);
  EXPECT_EQ(GameProperty::Instance().GetAchivementsJsonstring(),
            "[\"" + GPGConstants::achievement_im_getting_so_heated + "\"]");

  // A later start reads the list back and still reports nothing again.
  GameProperty::Instance().SetAchivementsJsonstring("[\"" + GPGConstants::achievement_im_getting_so_heated + "\", 7]");
  Games().Initialize();
  // Initialize replaces the list instead of adding to it, and an entry that is a number is kept as
  // its text, so 7 becomes "7".
  EXPECT_EQ(Games().successAchivement, (std::vector<std::string>{GPGConstants::achievement_im_getting_so_heated, "7"}));
  Games().CheckAchivementForCombo(80);
  Frames(2);
  EXPECT_EQ(Reported().size(), 1u);

  // Valid JSON that is not a list leaves the list empty, and the entries read before do not
  // survive.
  GameProperty::Instance().SetAchivementsJsonstring("{\"not\": \"a list\"}");
  Games().Initialize();
  EXPECT_TRUE(Games().successAchivement.empty());
}

TEST_F(GamesServiceTest, CostumeCountsUnlockTheirTierAndASignedOutCountIsCaughtUpLater) {
  struct Case {
    int count;
    std::string expected;
  };
  const Case cases[] = {{4, ""},
                        {5, GPGConstants::achievement_you_are_fashionable},
                        {9, GPGConstants::achievement_you_are_fashionable},
                        {10, GPGConstants::achievement_looking_goood},
                        {19, GPGConstants::achievement_looking_goood},
                        {20, GPGConstants::achievement_costume_master}};
  for (const Case& c : cases)
    EXPECT_EQ(GooglePlayServiceController::CostumeCountAchievement(c.count), c.expected) << c.count;

  Games().CheckAchivementForCostumeCount(5);  // signed out: nothing goes out
  Frames(2);
  EXPECT_TRUE(Reported().empty());
  SignIn();
  // 6 is in the same tier as 5, so this report goes out only because the signed-out call did not
  // mark the achievement as done.
  Games().CheckAchivementForCostumeCount(6);
  Frames(2);
  EXPECT_EQ(Reported(), std::vector<std::string>{GPGConstants::achievement_you_are_fashionable});
}

TEST_F(GamesServiceTest, AScoreIsReportedOnlyWhileSignedInAndNotKeptForLater) {
  Games().RecordScore(77);
  SignIn();
  Frames(2);
  // This check has to come before 78 is recorded, because the higher score would hide a 77 that
  // was sent late.
  EXPECT_FALSE(GamesService::StoredScore(GPGConstants::leaderboard_scores).has_value());
  Games().RecordScore(78);
  Frames(2);
  EXPECT_EQ(GamesService::StoredScore(GPGConstants::leaderboard_scores), 78);
}

TEST_F(GamesServiceTest, TheButtonsSignInFirstAndOpenTheScreensOnceSignedIn) {
  game->ShowLeaderboard();
  Frames(3);
  EXPECT_TRUE(Games().IsAuthenticate());
  EXPECT_FALSE(engine::Overlay::IsShowing()) << "the sign-in does not open the screen";
  game->ShowLeaderboard();
  ASSERT_TRUE(engine::Overlay::IsShowing());
  EXPECT_EQ(engine::Overlay::Top()->kind, "leaderboard");
  // The leaderboard is closed first, so that the top overlay checked next can only come from the
  // achievements button.
  ASSERT_TRUE(engine::Overlay::PressButton("GamesCloseButton"));
  Frames(1);
  game->ShowAchivement();
  ASSERT_TRUE(engine::Overlay::IsShowing());
  EXPECT_EQ(engine::Overlay::Top()->kind, "achievements");
  // Eight matches the five combo and three costume achievements used in the tests above.
  EXPECT_EQ(engine::Overlay::Top()->lines.size(), 8u);
}

}  // namespace
