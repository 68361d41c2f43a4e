// The game's fixed notices on the real main scene, trigger by trigger: the text of the notice panel and
// the real seconds it stays, and the floating notice of an advertisement that is not ready.
#include <functional>

#include "battle/GameController.h"
#include "battle/InformText.h"
#include "platform/core/Time.h"
#include "platform/services/AdNetwork.h"
#include "platform/services/Settings.h"
#include "platform/ui/Text.h"
#include "screens/InformPanel.h"
#include "screens/UIController.h"
#include "support/MainSceneFixture.h"

namespace {
using namespace Kelvaran;

class Notices : public testsupport::MainSceneFixture {
 protected:
  void SetUp() override {
    MainSceneFixture::SetUp();
    // Signed out: the games-service buttons ask for a sign-in and say so.
    engine::Settings::Override("gamesService.signIn", "failure");
  }
  // Undoes what the tests of this class change outside the fixture: the sign-in result and the
  // advertisement settings, which the last test sets to a fill rate of 0.
  void TearDown() override {
    engine::Settings::Override("gamesService.signIn", "success");
    engine::ads::MobileAds::Configure({});
    MainSceneFixture::TearDown();
  }
  // Looked up anew on each call, because the first test rebuilds the scene for every case and a
  // kept reference would point into the old one.
  static InformPanel& Panel() { return *RuntimeGameobject::Instance().uiController->informPanel; }
  // A failed ASSERT here leaves only Click; the calling test goes on.
  static void Click(const char* button) { ASSERT_TRUE(engine::ui::EventSystem::PressButtonByName(button)) << button; }
};

TEST_F(Notices, EachTriggerShowsItsTextForItsRealSeconds) {
  struct Case {
    const char* trigger;
    std::function<void()> act;
    const char* text;
    double seconds;
  };
  const Case cases[] = {
      {"home share button", [] { Click("ShareButton"); }, "Preparing...", 1.5},
      {"game-over share button",
       [] {
         EndRun(2, 0);
         // Tries the button once per frame and stops at the first press that is taken. If it never
         // appears, the loop ends after 1200 frames without a word and the share click below
         // reports the failure.
         for (int i = 0; i < 1200 && !engine::ui::EventSystem::PressButtonByName("MissionNextButton"); ++i) Frames(1);
         Frames(30);
         Click("GameoverShareButton");
       },
       "Preparing...", 1.5},
      {"start of the review flow", [] { RuntimeGameobject::Instance().gameController->ShowAndroidReview(); },
       "Preparing...", 1.0},
      {"achievements button, signed out", [] { Click("GrayAchivementButton"); }, "Preparing...", 3.0},
      {"leaderboard button, signed out", [] { Click("GrayRankButton"); }, "Connecting Google Play Game...", 3.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.trigger);
    // The framework has already run SetUp for this test, so each case first closes the previous
    // state, then opens its own. The last one is closed by the framework.
    TearDown();
    SetUp();
    Start();
    ASSERT_FALSE(Panel().gameObject().activeInHierarchy());
    c.act();
    ASSERT_TRUE(Panel().gameObject().activeInHierarchy());
    EXPECT_EQ(Panel().informText->text(), c.text);
    const double shownAt = engine::Time::realtimeSinceStartupAsDouble();
    // The cap of 600 frames keeps a panel that never closes from hanging the test.
    for (int i = 0; i < 600 && Panel().gameObject().activeInHierarchy(); ++i) Frames(1);
    const double shown = engine::Time::realtimeSinceStartupAsDouble() - shownAt;
    EXPECT_GE(shown, c.seconds - 1e-4);
    // The panel can close only on a frame, so it may stay up to one frame longer: for 1.5 s,
    // anything from 1.4999 to about 1.5168 passes.
    EXPECT_LE(shown, c.seconds + 1.0 / 60 + 1e-4);
  }
}

TEST_F(Notices, ARewardedAdvertisementThatIsNotReadySaysSo) {
  engine::ads::NetworkSettings never;
  never.fillRate = 0;
  // Set before Start, so no advertisement can be filled from the scene's first frame on.
  engine::ads::MobileAds::Configure(never);
  Start();
  Frames(60);
  const InformText& notice = *RuntimeGameobject::Instance().informText;
  ASSERT_FALSE(notice.gameObject().activeInHierarchy());
  Click("WatchAdButton");
  EXPECT_TRUE(notice.gameObject().activeInHierarchy());
  EXPECT_EQ(notice.textObject->text(), "Ad not ready yet...");
}

}  // namespace
