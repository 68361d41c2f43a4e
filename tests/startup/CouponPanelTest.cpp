// Coupons on the real main scene: every answer the server can give, the submit button's rules, and a
// server that is gone.
#include "startup/CouponPanel.h"

#include <atomic>
#include <future>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "ConfigFixture.h"
#include "game/RuntimeGameobject.h"
#include "costumes/CostumeInfoParser.h"
#include "costumes/ItemManager.h"
#include "data/GameProperty.h"
#include "data/Util.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Text.h"
#include "scenes/GameScenes.h"
#include "screens/ActivityIndicatorController.h"
#include "screens/AlertView.h"
#include "screens/AlertViewController.h"
#include "startup/ServerConfigCenter.h"

namespace zorblast_test {
namespace {
using namespace Kelvaran;
using Util = Kelvaran::Util;

// Submits coupons through the real panel to a loopback server that replies with whatever the test
// stored in answers. SetUp has the server running and server.baseUrl overridden before it creates
// the ServerConfigCenter, then waits for configFinished, so the config request is over before a
// coupon is sent. Submit presses the buttons a player would and runs frames until no request is in
// flight. The route handler runs on a server thread, so tests set answers and hold before
// submitting and read agent only after the reply.
class CouponTest : public ConfigFixture {
 protected:
  void SetUp() override {
    ConfigFixture::SetUp();
    loop.server().Get("/verifyCoupon", [this](const httplib::Request& q, httplib::Response& r) {
      ++hits;
      agent = q.get_header_value("User-Agent");
      // The wait is bounded, so a test that fails before releasing the answer cannot block the
      // server thread for good.
      if (hold) hold->wait_for(std::chrono::seconds(10));
      const auto it = answers.find(q.get_param_value("coupon"));
      r.set_content(it == answers.end() ? std::string("{}") : it->second, "application/json");
    });
    // Config is answered with 404; configFinished is still reached, and no config from the server
    // changes the tunables.
    loop.server().Get("/config", [](const httplib::Request&, httplib::Response& r) { r.status = 404; });
    loop.Start();
    engine::Settings::Override("server.baseUrl", loop.base());
    scenes::RegisterGameScenes();
    engine::SceneManager::LoadSceneNow(1);
    Frames(2);
    client = &engine::Scene::Active().Create("ServerConfigCenter").AddComponent<ServerConfigCenter>();
    ASSERT_TRUE(FramesUntil([this] { return client->configFinished; }));
  }
  void TearDown() override {
    if (AlertViewController::IsShowing()) AlertViewController::Instance().alertView->Hide();
    ConfigFixture::TearDown();
  }

  // Opens the settings and the coupon panel and submits code with the button.
  void Submit(const std::string& code) {
    ASSERT_TRUE(engine::ui::EventSystem::PressButtonByName("SettingButton"));
    Frames(1);
    ASSERT_TRUE(engine::ui::EventSystem::PressButtonByName("CouponButton"));
    Frames(1);
    panel = engine::GameObject::Find("CouponPanel")->GetComponent<CouponPanel>();
    panel->inputField->SetText(code);
    // The panel needs a frame to notice the text and enable the button; a press on a disabled
    // button is refused.
    Frames(1);
    ASSERT_TRUE(engine::ui::EventSystem::PressButtonByName("CouponSubmitButton"));
    ASSERT_TRUE(FramesUntil([this] { return !panel->requestInFlight(); }));
  }
  // No alert gives nullopt, which keeps it distinct from an alert with empty text.
  static std::optional<std::string> AlertText() {
    if (!AlertViewController::IsShowing()) return std::nullopt;
    return AlertViewController::Instance().alertView->titleText->text();
  }
  static bool Shown(const char* name) {
    engine::GameObject* o = engine::GameObject::Find(name);
    return o && o->activeInHierarchy();
  }

  std::map<std::string, std::string> answers;
  std::atomic<int> hits = 0;
  std::string agent;
  // While unset, the handler replies at once. A shared future lets more than one request wait on
  // the same release.
  std::optional<std::shared_future<void>> hold;
  ServerConfigCenter* client = nullptr;
  CouponPanel* panel = nullptr;
};

TEST_F(CouponTest, EveryAnswerPaysOnceAndSaysSo) {
  const std::string cat = CostumeInfoParser::Instance().GetCostumeInfoByID(10001)->Name();
  struct Case {
    const char* code;
    const char* answer;
    std::optional<std::string> alert;  // none: no alert
    int rubi;                          // rubies credited
    int costume;                       // costume granted (0: none)
    bool cleared;                      // the entry is emptied (every success)
    bool panelsClosed;                 // the coupon and the settings panel closed
  };
  // Some rows show rules that are easy to miss. A costume without rubies grants nothing but still
  // empties the entry. An unknown result is passed over in silence, while a missing one is
  // reported like broken JSON, as a network error. The message for both amounts writes coins with
  // a separator and rubies without: 1,500 and 2000.
  const std::vector<Case> cases = {
      {"COSRUBI", R"({"result":"success","rubi":100,"costume_id":10001})",
       Util::Format(Util::LocalizedText("get_costume_and_rubi"), {cat, "100"}), 100, 10001, true, true},
      {"COSONLY", R"({"result":"success","costume_id":10002})", std::nullopt, 0, 0, true, false},
      {"COIN", R"({"result":"success","coin":500})", Util::Format(Util::LocalizedText("get_coin_by_coupon"), {"500"}), 0,
       0, true, false},
      {"BOTH", R"({"result":"success","coin":1500,"rubi":2000})",
       Util::Format(Util::LocalizedText("get_both_by_coupon"), {"1,500", "2000"}), 2000, 0, true, false},
      {"RUBI", R"({"result":"success","rubi":1200})", Util::Format(Util::LocalizedText("get_rubi_by_coupon"), {"1,200"}),
       1200, 0, true, false},
      {"USED", R"({"result":"used_coupon"})", Util::LocalizedText("alread_used_coupon"), 0, 0, false, false},
      {"INVALID", R"({"result":"invalid"})", Util::LocalizedText("invalid_coupon"), 0, 0, false, false},
      {"ODD", R"({"result":"later"})", std::nullopt, 0, 0, false, false},
      {"NORESULT", R"({"status":"success","rubi":100})", Util::LocalizedText("network_error_message"), 0, 0, false, false},
      {"BROKEN", R"({"result":"success", "rubi":)", Util::LocalizedText("network_error_message"), 0, 0, false, false},
      // Amounts outside 0..1,000,000 count as 0; a costume the catalogue lacks leaves the rubies only.
      {"HUGE", R"({"result":"success","coin":5,"rubi":2000000})",
       Util::Format(Util::LocalizedText("get_coin_by_coupon"), {"5"}), 0, 0, true, false},
      {"NEGATIVE", R"({"result":"success","rubi":-50})", std::nullopt, 0, 0, true, false},
      {"NOCOSTUME", R"({"result":"success","rubi":100,"costume_id":99999})",
       Util::Format(Util::LocalizedText("get_rubi_by_coupon"), {"100"}), 100, 0, true, false},
  };
  // All answers are stored before the first request, because the handler reads the map from
  // another thread.
  for (const Case& c : cases) answers[c.code] = c.answer;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    // Rubies add up over the cases, so each case checks the difference and not the balance.
    const int before = GameProperty::Instance().GetRubi();
    ConfigTrace().clear();
    Submit(c.code);
    EXPECT_EQ(agent, "zinkpow");
    EXPECT_FALSE(ActivityIndicatorController::Instance().Opened());
    EXPECT_EQ(AlertText(), c.alert);
    EXPECT_EQ(GameProperty::Instance().GetRubi() - before, c.rubi);
    EXPECT_EQ(panel->inputField->text().empty(), c.cleared);
    EXPECT_EQ(!Shown("CouponPanel") && !Shown("SettingPanel"), c.panelsClosed);
    if (c.costume) {
      EXPECT_TRUE(ItemManager::Instance().ContainOpenItem(c.costume));
      // Dressed only once the player confirms.
      EXPECT_NE(GameProperty::Instance().GetCostumeID(), c.costume);
      AlertViewController::Instance().alertView->okButtonClicked();
      EXPECT_EQ(GameProperty::Instance().GetCostumeID(), c.costume);
    }
    // Checked after every case: 10002 is only ever offered without rubies, and 99999 is not in the
    // catalogue, so neither may be granted at any point.
    EXPECT_FALSE(ItemManager::Instance().ContainOpenItem(10002));
    EXPECT_FALSE(ItemManager::Instance().ContainOpenItem(99999));
    const auto events = Events("coupon");
    // Selects the answers that parse and carry a result: NORESULT lacks the key and BROKEN is cut
    // short. Refused coupons are traced too, with 0 rubies and costume 0.
    if (std::string(c.answer).find("result\":") != std::string::npos && std::string(c.code) != "BROKEN") {
      ASSERT_EQ(events.size(), 1u);
      EXPECT_EQ(events[0]["rubi"], c.rubi);
      EXPECT_EQ(events[0]["costume"], c.costume);
    }
    // The rubies went through the ledger with the coupon's reason.
    const auto rubis = Events("rubi");
    // A coupon that credits nothing must leave no ledger entry, not even one of zero.
    EXPECT_EQ(rubis.size(), c.rubi ? 1u : 0u);
    if (!rubis.empty()) {
      EXPECT_EQ(rubis[0]["reason"], "coupon");
    }
    // Leftover alerts and panels are closed so that the next Submit starts from the main screen
    // again.
    if (AlertViewController::IsShowing()) AlertViewController::Instance().alertView->Hide();
    for (const char* name : {"CouponPanel", "SettingPanel"})
      if (Shown(name)) engine::GameObject::Find(name)->SetActive(false);
    Frames(1);
  }
}

TEST_F(CouponTest, SubmitNeedsACharacterAndWaitsForTheAnswerInFlight) {
  answers["A"] = R"({"result":"success","rubi":10})";
  std::promise<void> release;
  // Set before the button is pressed, so the answer stays open until release.set_value and the
  // frames in between see a request in flight.
  hold = release.get_future().share();
  ASSERT_TRUE(engine::ui::EventSystem::PressButtonByName("SettingButton"));
  Frames(1);
  ASSERT_TRUE(engine::ui::EventSystem::PressButtonByName("CouponButton"));
  Frames(1);
  panel = engine::GameObject::Find("CouponPanel")->GetComponent<CouponPanel>();
  EXPECT_FALSE(panel->submitButton->interactable);
  EXPECT_FALSE(engine::ui::EventSystem::PressButtonByName("CouponSubmitButton"));
  panel->inputField->SetText("A");
  Frames(1);
  EXPECT_TRUE(panel->submitButton->interactable);
  ASSERT_TRUE(engine::ui::EventSystem::PressButtonByName("CouponSubmitButton"));
  // The indicator opens within the press itself; no frame has run yet.
  EXPECT_TRUE(ActivityIndicatorController::Instance().Opened());
  for (int i = 0; i < 5; ++i) {
    Frames(1);
    EXPECT_FALSE(panel->submitButton->interactable);
    // Called directly, because the disabled button would refuse the press and the panel's own
    // guard would go untested.
    panel->VerifyCoupon();  // a second press while the first is open sends nothing
  }
  release.set_value();
  ASSERT_TRUE(FramesUntil([this] { return !panel->requestInFlight(); }));
  // One press and five direct calls reached the server as a single request.
  EXPECT_EQ(hits.load(), 1);
  EXPECT_EQ(GameProperty::Instance().GetRubi(), 10);
  // Success emptied the entry, so it needs new text before the button can show that the lock is
  // gone.
  panel->inputField->SetText("A");
  Frames(1);
  EXPECT_TRUE(panel->submitButton->interactable);
}

TEST_F(CouponTest, AServerThatIsGoneShowsNothingAndLeavesTheIndicatorToItsTimeLimit) {
  // Changed on the client after its config request has finished, so only the coupon request meets
  // the dead server.
  client->baseURL = testsupport::DeadBase();
  Submit("ANY");
  EXPECT_FALSE(AlertText().has_value());
  EXPECT_TRUE(ActivityIndicatorController::Instance().Opened());
  EXPECT_EQ(panel->inputField->text(), "ANY");
  // at(0) throws when no event was traced, which fails the test instead of reading past the end.
  EXPECT_EQ(Events("coupon").at(0)["result"], "failed");
  Frames(1);
  EXPECT_TRUE(panel->submitButton->interactable) << "a failed request frees the button";
}

}  // namespace
}  // namespace zorblast_test
