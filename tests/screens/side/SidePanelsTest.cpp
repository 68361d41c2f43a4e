// The side panels of the home screen: which store or web page each button opens and what it reports
// first, quitting, the rate prompt, and the back key.
#include <gtest/gtest.h>

#include <functional>

#include "platform/services/ReviewService.h"
#include "battle/GameCenter.h"
#include "platform/services/AnalyticsService.h"
#include "platform/services/Application.h"
#include "platform/services/Settings.h"
#include "screens/QuitPanel.h"
#include "screens/RatePanel.h"
#include "screens/RecommandAppsPanel.h"
#include "screens/RetryPanel.h"
#include "screens/SocialSharePanel.h"
#include "screens/framework/ScreensFixture.h"
#include "services/GACenter.h"

namespace {
using namespace Kelvaran;
using Lines = std::vector<std::string>;

// Builds four side panels as bare objects, calls their button methods directly and reads the
// effects from the trace lines, the recorded addresses, the review requests and the panel stack.
// Outcome joins analytics events and opened pages into one list, so that a test can check their
// order as well as their content. Settings, the application record, the analytics switch and the
// game count are shared by the whole process; the tests and TearDown put them back.
class SidePanels : public zorblast_test::ScreensFixture {
 protected:
  void SetUp() override {
    ScreensFixture::SetUp();
    engine::Application::ResetForTests();
    engine::AnalyticsService::Initialize();
    // A flag on a singleton: it outlives the test, so TearDown clears it.
    GACenter::Instance().passDependency = true;
    BuildScreens();
    // The object names matter: they are the names the panel stack reports later.
    quitPanel = &Object("Quit").AddComponent<QuitPanel>();
    appsPanel = &Object("RecommandApps").AddComponent<RecommandAppsPanel>();
    sharePanel = &Object("SocialShare").AddComponent<SocialSharePanel>();
    ratePanel = &Object("Rate").AddComponent<RatePanel>();
  }
  void TearDown() override {
    engine::Settings::LoadFromText("{}");
    GACenter::Instance().passDependency = false;
    engine::Application::ResetForTests();
    ScreensFixture::TearDown();
  }

  // Analytics events and opened addresses, in the order they happened.
  static Lines Outcome() {
    Lines out;
    for (const auto& line : zorblast_test::TraceLines()) {
      // A line without an event gives an empty kind and is passed over.
      const std::string kind = line.value("event", "");
      if (kind == "analytics") out.push_back("event " + line["name"].get<std::string>());
      if (kind == "open_url") out.push_back("open " + line["url"].get<std::string>());
    }
    return out;
  }

  QuitPanel* quitPanel = nullptr;
  RecommandAppsPanel* appsPanel = nullptr;
  SocialSharePanel* sharePanel = nullptr;
  RatePanel* ratePanel = nullptr;
};

TEST_F(SidePanels, EveryLinkReportsItsEventThenOpensThePageFromTheSettings) {
  // Values unlike the shipped ones, so a built-in default cannot pass for the setting.
  engine::Settings::Override("links.orvendelPackage", "test.orv");
  engine::Settings::Override("links.quabbitPackage", "test.quab");
  engine::Settings::Override("links.developerPage", "https://dev.example/page");
  const std::string orvendel = "open market://details?id=test.orv";
  const std::string quabbit = "open market://details?id=test.quab";
  const std::string developer = "open https://dev.example/page";

  struct Case {
    const char* name;
    std::function<void()> press;
    Lines outcome;
  };
  // MoreGameAction is the one row without an event. The spelling of the event names differs from
  // panel to panel, and the rows pin it as it is.
  const Case cases[] = {
      {"quit orvendel", [&] { quitPanel->LinkOrvendel(); }, {"event UI_promotion_orvendel_quit", orvendel}},
      {"quit quabbit", [&] { quitPanel->LinkDrellwick(); }, {"event UI_promotion_Quabbit_quit", quabbit}},
      {"apps orvendel", [&] { appsPanel->LinkOrvendel(); }, {"event UI_promotion_orvendel_appsPanel", orvendel}},
      {"apps quabbit", [&] { appsPanel->LinkDrellwick(); }, {"event UI_promotion_Quabbit_appsPanel", quabbit}},
      {"apps developer", [&] { appsPanel->LinkKelvaran(); }, {"event UI_promotion_webLink_appsPanel", developer}},
      {"share more games", [&] { sharePanel->MoreGameAction(); }, {developer}},
      {"share orvendel", [&] { sharePanel->LinkOrvendel(); }, {"event UI_promotion_orvendel_share", orvendel}},
      {"share quabbit", [&] { sharePanel->LinkDrellwick(); }, {"event UI_promotion_drellwick_share", quabbit}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    zorblast_test::TraceLines().clear();
    // Forgets the page of the case before, so that exactly one address is expected below.
    engine::Application::ResetForTests();
    c.press();
    EXPECT_EQ(Outcome(), c.outcome);
    // An ASSERT, because the next line reads the first element.
    ASSERT_EQ(engine::Application::openedUrls().size(), 1u);
    // The trace and the application's own record must name the same page.
    EXPECT_EQ("open " + engine::Application::openedUrls()[0], c.outcome.back());
  }
}

TEST_F(SidePanels, TheShippedSettingsAndTheDefaultsGiveTheSameStorePages) {
  const Lines expected = {"market://details?id=com.zorblast.orvendel", "market://details?id=com.zorblast.quabbit",
                          "https://play.example.com/store/apps/dev?id=zorblast-team"};
  struct Case {
    const char* name;
    std::function<void()> load;
  };
  // An empty entry counts like a missing one: both give the built-in page, and the installed file
  // must name the same three.
  const Case cases[] = {
      {"installed settings.json", [] { engine::Settings::Load(); }},
      {"no links section", [] { engine::Settings::LoadFromText("{}"); }},
      {"empty entries", [] {
         engine::Settings::LoadFromText(
             R"({"links": {"orvendelPackage": "", "quabbitPackage": "", "developerPage": ""}})");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.load();
    engine::Application::ResetForTests();
    appsPanel->LinkOrvendel();
    appsPanel->LinkDrellwick();
    appsPanel->LinkKelvaran();
    EXPECT_EQ(engine::Application::openedUrls(), expected);
  }
}

// Set by the trace listener at the moment of the event. It lives outside the test, so a listener
// that stays installed never writes to a dead local.
bool g_quitAtExitEvent = false;

TEST_F(SidePanels, QuitGameAsksToQuitThenReportsTheRunsPlayed) {
  // The count belongs to a singleton, so it is kept here and put back after the press.
  const int before = GameCenter::Instance().totalGameCount;
  GameCenter::Instance().totalGameCount = 12;
  g_quitAtExitEvent = false;
  // The listener goes on filling TraceLines, so the event can still be examined afterwards, and
  // samples the quit flag while the event is being reported. Afterwards the order could no longer
  // be told.
  engine::Trace::SetListener([](const nlohmann::json& line) {
    zorblast_test::TraceLines().push_back(line);
    if (line.value("event", "") == "analytics") g_quitAtExitEvent = engine::Application::quitRequested();
  });

  quitPanel->QuitGame();
  // Put back before the checks, as a failed ASSERT would leave the test with 12 still in place.
  GameCenter::Instance().totalGameCount = before;

  EXPECT_TRUE(engine::Application::quitRequested());
  const auto events = Events("analytics");
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0]["name"], "GAME_exit_game");
  // The count is reported as it stood at the press: 12, as an integer.
  EXPECT_EQ(events[0]["params"], nlohmann::json::parse(R"([{"name":"game_count","kind":"int","value":12}])"));
  EXPECT_TRUE(g_quitAtExitEvent) << "the quit request comes before the event";
  EXPECT_TRUE(engine::Application::openedUrls().empty());
}

TEST_F(SidePanels, RateStartsTheReviewLaterDoesNotAndBothClose) {
  struct Case {
    const char* name;
    void (RatePanel::*press)();
    int reviews;
    const char* event;
  };
  // Only the first button may reach the review service; the second reports its own event and makes
  // no request.
  const Case cases[] = {{"rate", &RatePanel::RateAction, 1, "event UI_rate_ok"},
                        {"later", &RatePanel::LaterAction, 0, "event UI_rate_cancel"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::review::ReviewManager::ResetForTests();
    // Each press closes the panel, so it is opened anew for each case.
    ratePanel->gameObject().SetActive(true);
    ASSERT_EQ(Stack(), Lines{"Rate"});
    // Cleared after the panel is up, so that only what the press itself reports is compared.
    zorblast_test::TraceLines().clear();
    // The panel reaches the battle controller through the registry.
    (ratePanel->*c.press)();
    EXPECT_EQ(engine::review::ReviewManager::requests(), c.reviews);
    EXPECT_FALSE(ratePanel->gameObject().activeSelf());
    EXPECT_TRUE(Stack().empty());
    EXPECT_EQ(Outcome(), Lines{c.event});
  }
}

TEST_F(SidePanels, TheBackKeyClosesAShownSidePanel) {
  const std::pair<const char*, engine::GameObject*> panels[] = {
      {"Quit", &quitPanel->gameObject()},
      {"RecommandApps", &appsPanel->gameObject()},
      {"SocialShare", &sharePanel->gameObject()},
      {"Rate", &ratePanel->gameObject()},
  };
  for (const auto& [name, panel] : panels) {
    SCOPED_TRACE(name);
    panel->SetActive(true);
    // The shown panel must be the only entry, which also proves that the one before it left the
    // stack.
    EXPECT_EQ(Stack(), Lines{name});
    PressBack();
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_TRUE(Stack().empty());
  }
  // Nothing opened or reported on the way.
  EXPECT_TRUE(engine::Application::openedUrls().empty());
  // Checked once after the loop, so the four openings and closings are covered together.
  EXPECT_TRUE(Events("analytics").empty());
  EXPECT_FALSE(engine::Application::quitRequested());
}

}  // namespace
