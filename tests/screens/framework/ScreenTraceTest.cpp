// Every screen, closable or not, traces its shows and hides with its object's name.
#include <gtest/gtest.h>

#include <functional>

#include "screens/ActivityIndicatorController.h"
#include "screens/AlertView.h"
#include "screens/AlertViewController.h"
#include "screens/ClickToStartPanel.h"
#include "screens/MissionPanel.h"
#include "screens/framework/ScreensFixture.h"

namespace {
using namespace Kelvaran;

// Turns the collected trace into a short list of signed names, so that one show or hide can be
// compared as a whole. Road both reads and empties the trace, so each call covers just the time
// since the one before. The test relies on this: it calls Road after set-up to drop the noise,
// then once after each show and each hide.
class ScreenTrace : public zorblast_test::ScreensFixture {
 protected:
  // The "screen" events since the last call, as "+Name" / "-Name".
  std::vector<std::string> Road() {
    std::vector<std::string> road;
    for (const auto& e : Events("screen"))
      road.push_back(std::string(e["shown"].get<bool>() ? "+" : "-") + e["name"].get<std::string>());
    // Clears events of other kinds too, so anything else a test wants from the trace must be read
    // before Road.
    zorblast_test::TraceLines().clear();
    return road;
  }
};

TEST_F(ScreenTrace, EveryKindOfPanelTracesItsShowAndHide) {
  BuildScreens();
  engine::GameObject& mission = Object("MissionPanel");
  mission.AddComponent<MissionPanel>();
  engine::GameObject& prompt = Object("ClickToStartPanel");
  prompt.AddComponent<ClickToStartPanel>().gameController = game;
  engine::GameObject& setting = Participant("SettingPanel");
  engine::GameObject& home = ui->mainPanel->gameObject();
  engine::GameObject& run = ingame->gameObject();
  // Asking whether the alert shows makes it, hidden and untraced.
  EXPECT_FALSE(AlertViewController::Instance().IsActive());
  Frames(1);
  Road();

  struct Case {
    // Serves as the failure label and as the name expected in the trace, so it must equal the
    // object's name.
    const char* name;
    // The steps capture local panels or the fixture, which a plain function pointer could not
    // hold.
    std::function<void()> show, hide;
  };
  // Several panels are hidden by their own route instead of SetActive: a click, the OK button, the
  // back key, or a notice running out, where 0.5 s is 30 frames and 40 are given. The back key
  // comes last, when the alert and the indicator, which would swallow it, are closed again.
  const Case cases[] = {
      {"MainPanel", [&home] { home.SetActive(true); }, [&home] { home.SetActive(false); }},
      {"InGamePanel", [&run] { run.SetActive(true); }, [&run] { run.SetActive(false); }},
      {"MissionPanel", [&mission] { mission.SetActive(true); }, [&mission] { mission.SetActive(false); }},
      {"ClickToStartPanel", [&prompt] { prompt.SetActive(true); },
       [&prompt] { prompt.GetComponent<ClickToStartPanel>()->OnClick(); }},
      {"InformPanel", [this] { ui->informPanel->Show("Preparing...", 0.5f); }, [] { Frames(40); }},
      {AlertView::TEMPLATE_NAME, [] { AlertViewController::Instance().Show("Quit?", nullptr); },
       [] { AlertViewController::Instance().alertView->okButtonClicked(); }},
      {"ActivityIndicator", [] { ActivityIndicatorController::Instance().Show(); },
       [] { ActivityIndicatorController::Instance().Hide(); }},
      {"SettingPanel", [&setting] { setting.SetActive(true); }, [] { PressBack(); }},
  };
  // Start-up leaves the main panel open. It is closed first so that the first case really shows
  // it, and the next Road drops the event of this closing.
  home.SetActive(false);
  Road();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.show();
    // Compares the whole list, so a second event for the same show fails as much as a missing one.
    EXPECT_EQ(Road(), std::vector<std::string>{std::string("+") + c.name});
    c.hide();
    EXPECT_EQ(Road(), std::vector<std::string>{std::string("-") + c.name});
  }
}

}  // namespace
