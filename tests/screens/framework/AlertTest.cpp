// The modal alert: one or two buttons, callbacks replaced by every call, buttons that always close it,
// and a view that outlives scene loads.
#include <gtest/gtest.h>

#include "platform/core/SceneManager.h"
#include "platform/services/Localization.h"
#include "platform/ui/EventSystem.h"
#include "screens/AlertView.h"
#include "screens/AlertViewController.h"
#include "screens/framework/ScreensFixture.h"

namespace {
using namespace Kelvaran;

class Alert : public zorblast_test::ScreensFixture {
 protected:
  static AlertViewController& Alerts() { return AlertViewController::Instance(); }
  static AlertView& View() { return *Alerts().alertView; }
  // A click on the alert's own button, as the player makes it.
  static bool Press(const char* button) {
    const bool pressed = engine::ui::EventSystem::PressButtonByName(button);
    Frames(1);
    return pressed;
  }
};

TEST_F(Alert, ShowReplacesTitleAndOkActionAndTheButtonCloses) {
  std::vector<std::string> ran;
  Alerts().Confirm("Quit?", nullptr, [&ran] { ran.push_back("cancel"); });
  Alerts().Show("First", [&ran] { ran.push_back("first"); });
  Alerts().Show("Second", [&ran] { ran.push_back("second"); });
  EXPECT_TRUE(Alerts().IsActive());
  EXPECT_FALSE(View().confirmRootPanel->activeSelf());
  EXPECT_TRUE(View().okRootPanel->activeSelf());
  EXPECT_EQ(View().titleText->text(), "Second");
  ASSERT_EQ(Events("alert").size(), 3u);
  EXPECT_EQ(Events("alert")[2]["title"], "Second");

  ASSERT_TRUE(Press("AlertOkButton"));
  EXPECT_EQ(ran, std::vector<std::string>{"second"});
  EXPECT_FALSE(Alerts().IsActive());
  // Show leaves the cancel action of the earlier confirmation in place.
  View().cancelButtonClicked();
  EXPECT_EQ(ran, (std::vector<std::string>{"second", "cancel"}));
}

TEST_F(Alert, ConfirmShowsTwoButtonsAndKeepsCaptionsUnlessGiven) {
  int ok = 0, cancel = 0;
  Alerts().Confirm("Buy?", "Yes", [&ok] { ++ok; }, "No", [&cancel] { ++cancel; });
  EXPECT_TRUE(View().confirmRootPanel->activeSelf());
  EXPECT_FALSE(View().okRootPanel->activeSelf());
  EXPECT_EQ(View().okText->text(), "Yes");
  EXPECT_EQ(View().cancelText->text(), "No");
  ASSERT_TRUE(Press("AlertCancelButton"));
  EXPECT_EQ(std::make_pair(ok, cancel), std::make_pair(0, 1));
  EXPECT_FALSE(Alerts().IsActive());

  // Absent callbacks are skipped; the buttons still close the alert.
  Alerts().Confirm("Again?", nullptr, nullptr);
  EXPECT_EQ(View().okText->text(), "Yes");
  ASSERT_TRUE(Press("AlertOkButton"));
  EXPECT_FALSE(Alerts().IsActive());
  EXPECT_EQ(std::make_pair(ok, cancel), std::make_pair(0, 1));
}

// The captions are in the language of the moment: the view, kept across the scene reload of a language
// change, does not keep the one it was made in.
TEST_F(Alert, TheCaptionsAreInTheCurrentLanguage) {
  engine::Localization::SetCurrentLanguage("ko");
  Alerts().Confirm("?", nullptr, nullptr);
  EXPECT_EQ(View().okText->text(), "확인");
  EXPECT_EQ(View().cancelText->text(), "취소");
  Alerts().Show("?", nullptr);
  EXPECT_EQ(View().okRootText->text(), "확인");
  engine::Localization::SetCurrentLanguage("en");
  Alerts().Show("?", nullptr);
  EXPECT_EQ(View().okRootText->text(), "OK");
  engine::Localization::Reset();
}

TEST_F(Alert, TheViewSurvivesSceneLoads) {
  constexpr int kScene = 90;
  engine::SceneManager::Register(kScene, {"Plain", {}, [](engine::Scene& s) { s.Create("ground"); }});
  Alerts().Show("Still here", nullptr);
  const engine::Ref<AlertView> before = Alerts().alertView;
  engine::SceneManager::LoadSceneNow(kScene);
  Frames(1);
  ASSERT_TRUE(before);
  EXPECT_EQ(Alerts().alertView.get(), before.get());
  EXPECT_TRUE(Alerts().IsActive());
  EXPECT_EQ(View().titleText->text(), "Still here");
}

}  // namespace
