// The back key: the stack takes it in reverse order of opening, an alert or the activity indicator
// swallows it, and with nothing open it pauses a run or offers to quit on the main screen.
#include <gtest/gtest.h>

#include "platform/ui/Canvas.h"
#include "screens/ActivityIndicatorController.h"
#include "screens/AlertView.h"
#include "screens/AlertViewController.h"
#include "screens/CanvasBackbuttonSupport.h"
#include "screens/framework/ScreensFixture.h"

namespace {
using namespace Kelvaran;
using Names = std::vector<std::string>;
using FALLBACK = BackButtonController::FALLBACK;

class BackKey : public zorblast_test::ScreensFixture {};

TEST_F(BackKey, ClosesTheLatestParticipantFirstThenOffersToQuitOnTheMainScreen) {
  BuildScreens();
  engine::GameObject& a = Participant("A");
  engine::GameObject& b = Participant("B");
  engine::GameObject& c = Participant("C");
  for (engine::GameObject* panel : {&a, &b, &c}) panel->SetActive(true);
  EXPECT_EQ(Stack(), (Names{"A", "B", "C"}));

  PressBack();
  EXPECT_FALSE(c.activeSelf());
  EXPECT_TRUE(b.activeSelf());
  EXPECT_EQ(Stack(), (Names{"A", "B"}));
  PressBack();
  PressBack();
  EXPECT_FALSE(a.activeSelf());
  EXPECT_TRUE(Stack().empty());
  EXPECT_FALSE(quit->activeSelf());

  // Nothing open on the main screen: the quit panel, which the next press closes again.
  PressBack();
  EXPECT_TRUE(quit->activeSelf());
  EXPECT_EQ(Stack(), (Names{"QuitPanel"}));
  PressBack();
  EXPECT_FALSE(quit->activeSelf());
  EXPECT_TRUE(Stack().empty());

  // A key held down acts once.
  engine::Input::QueueKey(engine::KeyCode::Escape, true);
  Frames(3);
  EXPECT_TRUE(quit->activeSelf());
  engine::Input::QueueKey(engine::KeyCode::Escape, false);
  Frames(1);

  BackButtonController::Instance().Clear();
  BackButtonController::Instance().Pop();  // an empty stack stays empty
  EXPECT_TRUE(Stack().empty());
}

TEST_F(BackKey, AnOpenAlertOrActivityIndicatorSwallowsThePress) {
  BuildScreens();
  engine::GameObject& panel = Participant("SettingPanel");
  panel.SetActive(true);
  struct Case {
    const char* blocker;
    void (*open)();
    void (*close)();
  };
  const Case cases[] = {
      {"alert", [] { AlertViewController::Instance().Show("Network error", nullptr); },
       [] { AlertViewController::Instance().alertView->okButtonClicked(); }},
      {"indicator", [] { ActivityIndicatorController::Instance().Show(); },
       [] { ActivityIndicatorController::Instance().Hide(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.blocker);
    c.open();
    PressBack();
    PressBack();
    EXPECT_TRUE(panel.activeSelf());
    EXPECT_TRUE(AlertViewController::Instance().IsActive() || ActivityIndicatorController::Instance().Opened());
    c.close();
  }
  PressBack();
  EXPECT_FALSE(panel.activeSelf());
}

TEST_F(BackKey, WithNothingOpenTheScreensDecide) {
  BuildScreens();
  struct Case {
    const char* screen;
    bool ingameShown, missionShown, gameoverShown;
    FALLBACK expected;
  };
  const Case cases[] = {
      {"main screen", false, false, false, FALLBACK::QUIT},
      {"run", true, false, false, FALLBACK::PAUSE},
      {"missions after a run", true, true, false, FALLBACK::NOTHING},
      {"game over", true, false, true, FALLBACK::NOTHING},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.screen);
    ingame->gameObject().SetActive(c.ingameShown);
    ingame->missionPanel->SetActive(c.missionShown);
    gameover->gameObject().SetActive(c.gameoverShown);
    EXPECT_EQ(BackButtonController::Instance().NoParticipantAction(), c.expected);
    // The game-over panel is a participant itself and takes the press (tests/screens/ingame).
    if (c.gameoverShown) {
      gameover->gameObject().SetActive(false);
      continue;
    }
    PressBack();
    // Only the main screen's fall-back opens a participant here: the pause panel is not in this scene.
    EXPECT_EQ(quit->activeSelf(), c.expected == FALLBACK::QUIT);
    EXPECT_TRUE(ingame->missionPanel->activeSelf() == c.missionShown &&
                gameover->gameObject().activeSelf() == c.gameoverShown);
    quit->SetActive(false);
  }
}

TEST_F(BackKey, ShowingAndHidingParticipantsIsTracedAndDumped) {
  BuildScreens();
  Frames(60);  // the start cover has faded away
  zorblast_test::TraceLines().clear();  // the start-up's own screens
  engine::GameObject& setting = Participant("SettingPanel");
  setting.SetActive(true);
  PressBack();  // closes the setting panel
  PressBack();  // opens the quit panel
  const auto screens = Events("screen");
  ASSERT_EQ(screens.size(), 3u);
  EXPECT_EQ(screens[0]["name"], "SettingPanel");
  EXPECT_EQ(screens[0]["shown"], true);
  EXPECT_EQ(screens[1]["name"], "SettingPanel");
  EXPECT_EQ(screens[1]["shown"], false);
  EXPECT_EQ(screens[2]["name"], "QuitPanel");

  setting.SetActive(true);
  const nlohmann::json dump = engine::StateDump::Collect()["screens"];
  EXPECT_EQ(dump["backStack"], (Names{"QuitPanel", "SettingPanel"}));
  EXPECT_EQ(dump["panels"], (Names{"MainPanel", "QuitPanel", "SettingPanel"}));
  EXPECT_FLOAT_EQ(dump["timeScale"].get<float>(), 1.0f);
}

TEST_F(BackKey, ACanvasParticipantStopsDrawingAndComesBack) {
  BuildScreens();
  engine::GameObject& shop = Object("CostumePanel", true);
  auto& canvas = shop.AddComponent<engine::ui::Canvas>();
  auto& support = shop.AddComponent<CanvasBackbuttonSupport>();
  Frames(1);
  BackButtonController::Instance().Push(&support);
  PressBack();
  EXPECT_FALSE(canvas.enabled());
  EXPECT_TRUE(shop.activeSelf());
  // It does not pop itself; its owner does.
  EXPECT_EQ(Stack(), (Names{"CostumePanel"}));
  support.FrontAction();
  EXPECT_TRUE(canvas.enabled());
}

}  // namespace
