// Coupons on the real main scene: every answer the server can give, the submit button's rules, a server
// that is gone, and the code kept until its answer is credited: asked again at the next start, and
// never credited twice by a game that dies at any moment of the credit.
#include "startup/CouponPanel.h"

#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "ConfigFixture.h"
#include "game/RuntimeGameobject.h"
#include "costumes/CostumeInfoParser.h"
#include "costumes/ItemManager.h"
#include "data/GameProperty.h"
#include "data/Util.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/SceneManager.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Text.h"
#include "scenes/GameScenes.h"
#include "screens/ActivityIndicatorController.h"
#include "screens/AlertView.h"
#include "screens/AlertViewController.h"
#include "startup/InstallId.h"
#include "startup/ServerConfigCenter.h"

namespace zorblast_test {
namespace {
using namespace Kelvaran;
using Util = Kelvaran::Util;

// What the profile file holds for a coupon's credit: what the next start would find if the game died
// now. Read through a connection of its own, which sees committed data only.
struct OnDisk {
  int rubi = 0;
  std::string pending;
  std::string openCostumes;
  std::string redeemed;
  bool operator==(const OnDisk&) const = default;
};
void PrintTo(const OnDisk& d, std::ostream* os) {
  *os << "{rubi " << d.rubi << ", pending \"" << d.pending << "\", open " << d.openCostumes << ", redeemed "
      << d.redeemed << "}";
}
OnDisk ReadDisk() {
  OnDisk d;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(engine::PlayerPrefs::path().c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT key, value FROM prefs WHERE key IN "
                       "('rubi', 'pending_coupon', 'open_costume_list', 'redeemed_coupons')",
                       -1, &st, nullptr);
    while (st && sqlite3_step(st) == SQLITE_ROW) {
      const std::string key = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
      const char* text = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
      if (key == "rubi") d.rubi = sqlite3_column_int(st, 1);
      if (key == "pending_coupon") d.pending = text ? text : "";
      if (key == "open_costume_list") d.openCostumes = text ? text : "";
      if (key == "redeemed_coupons") d.redeemed = text ? text : "";
    }
    sqlite3_finalize(st);
  }
  sqlite3_close(db);
  return d;
}

// Called with every trace line as it is written (the fixture's listener is a plain function).
std::function<void(const nlohmann::json&)>& TraceProbe() {
  static std::function<void(const nlohmann::json&)> probe;
  return probe;
}

class CouponTest : public ConfigFixture {
 protected:
  void SetUp() override {
    ConfigFixture::SetUp();
    engine::Trace::SetListener([](const nlohmann::json& line) {
      ConfigTrace().push_back(line);
      if (TraceProbe()) TraceProbe()(line);
    });
    loop.server().Get("/verifyCoupon", [this](const httplib::Request& q, httplib::Response& r) {
      {
        std::lock_guard lock(asked);
        requests.push_back({q.get_param_value("coupon"), q.get_param_value("install"), ReadDisk().pending});
      }
      ++hits;
      agent = q.get_header_value("User-Agent");
      if (hold) hold->wait_for(std::chrono::seconds(10));
      const auto it = answers.find(q.get_param_value("coupon"));
      r.set_content(it == answers.end() ? std::string("{}") : it->second, "application/json");
    });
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
    TraceProbe() = nullptr;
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
    Frames(1);
    ASSERT_TRUE(engine::ui::EventSystem::PressButtonByName("CouponSubmitButton"));
    ASSERT_TRUE(FramesUntil([this] { return !panel->requestInFlight(); }));
  }
  // Back to the bare main screen: the alert and the panels a submission leaves closed.
  void Dismiss() {
    if (AlertViewController::IsShowing()) AlertViewController::Instance().alertView->Hide();
    for (const char* name : {"CouponPanel", "SettingPanel"})
      if (Shown(name)) engine::GameObject::Find(name)->SetActive(false);
    Frames(1);
  }
  // Frames for a while of real time, long enough for a request to reach the server.
  static void FramesFor(std::chrono::milliseconds span) {
    const auto end = std::chrono::steady_clock::now() + span;
    while (std::chrono::steady_clock::now() < end) {
      engine::Engine::Tick(1.0 / 60);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  static std::optional<std::string> AlertText() {
    if (!AlertViewController::IsShowing()) return std::nullopt;
    return AlertViewController::Instance().alertView->titleText->text();
  }
  static bool Shown(const char* name) {
    engine::GameObject* o = engine::GameObject::Find(name);
    return o && o->activeInHierarchy();
  }

  // What the server was asked, and the pending code the profile file held when it was.
  struct Asked {
    std::string coupon, install, pendingOnDisk;
  };
  std::vector<Asked> Requests() {
    std::lock_guard lock(asked);
    return requests;
  }

  std::mutex asked;
  std::vector<Asked> requests;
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
  for (const Case& c : cases) answers[c.code] = c.answer;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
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
    EXPECT_FALSE(ItemManager::Instance().ContainOpenItem(10002));
    EXPECT_FALSE(ItemManager::Instance().ContainOpenItem(99999));
    const auto events = Events("coupon");
    if (std::string(c.answer).find("result\":") != std::string::npos && std::string(c.code) != "BROKEN") {
      ASSERT_EQ(events.size(), 1u);
      EXPECT_EQ(events[0]["rubi"], c.rubi);
      EXPECT_EQ(events[0]["costume"], c.costume);
    }
    // The rubies went through the ledger with the coupon's reason.
    const auto rubis = Events("rubi");
    EXPECT_EQ(rubis.size(), c.rubi ? 1u : 0u);
    if (!rubis.empty()) {
      EXPECT_EQ(rubis[0]["reason"], "coupon");
    }
    Dismiss();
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

// The code is in the profile file before the server sees it, and stays until an answer settles it.
TEST_F(CouponTest, TheCodeIsKeptFromBeforeTheRequestUntilADefinitiveAnswer) {
  struct Case {
    const char* code;
    const char* answer;
    bool settled;
  };
  const std::vector<Case> cases = {{"PAID", R"({"result":"success","rubi":30})", true},
                                   {"SPENT", R"({"result":"used_coupon"})", true},
                                   {"WRONG", R"({"result":"invalid"})", true},
                                   {"ODD", R"({"result":"later"})", false},
                                   {"NORESULT", R"({"status":"success"})", false},
                                   {"BROKEN", R"({"result":"success", "rubi":)", false}};
  for (const Case& c : cases) answers[c.code] = c.answer;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    GameProperty::Instance().SetPendingCoupon("");
    Submit(c.code);
    ASSERT_FALSE(Requests().empty());
    EXPECT_EQ(Requests().back().coupon, c.code);
    EXPECT_EQ(Requests().back().pendingOnDisk, c.code);
    EXPECT_EQ(GameProperty::Instance().GetPendingCoupon(), c.settled ? "" : c.code);
    Dismiss();
  }
  // A request that never got an answer leaves the code to the next start.
  GameProperty::Instance().SetPendingCoupon("");
  client->baseURL = testsupport::DeadBase();
  Submit("LOST");
  EXPECT_EQ(GameProperty::Instance().GetPendingCoupon(), "LOST");
}

// A death at any moment of the credit leaves the file with either the code pending and nothing paid,
// or everything paid and nothing pending: the file is looked at from the answer on, at each step the
// credit takes (each trace line and the ruby refresh) and once it is committed.
TEST_F(CouponTest, TheCreditAndTheEndOfThePendingCodeReachTheFileInOneCommit) {
  answers["DRESS"] = R"({"result":"success","rubi":100,"costume_id":10001})";
  ItemManager::Instance().Initialize();  // the collection of this test's profile
  GameProperty::Instance().SetRubi(50);
  ASSERT_FALSE(ItemManager::Instance().ContainOpenItem(10001));
  OnDisk unpaid = ReadDisk();
  unpaid.pending = "DRESS";

  std::vector<std::pair<std::string, OnDisk>> during, committed;
  auto look = [&](const std::string& step) {
    if (hits == 0) return;  // not asked yet
    (step == "rubi" || step == "coupon" ? committed : during).emplace_back(step, ReadDisk());
  };
  TraceProbe() = [&](const nlohmann::json& line) { look(line.value("event", "")); };
  GameProperty& profile = GameProperty::Instance();
  const auto refresh = profile.refreshRubiText;
  profile.refreshRubiText = [&] {
    look("ruby refresh");
    if (refresh) refresh();
  };
  Submit("DRESS");
  profile.refreshRubiText = refresh;
  TraceProbe() = nullptr;

  const OnDisk paid{150, "", GameProperty::Instance().GetOpenCostumeList(), R"(["DRESS"])"};
  EXPECT_TRUE(ItemManager::Instance().ContainOpenItem(10001));
  EXPECT_EQ(ReadDisk(), paid);
  ASSERT_GE(during.size(), 3u) << "the credit went by without a step to look at";
  for (const auto& [step, disk] : during) EXPECT_EQ(disk, unpaid) << "a death at '" << step << "'";
  ASSERT_EQ(committed.size(), 2u);
  for (const auto& [step, disk] : committed) EXPECT_EQ(disk, paid) << "traced as '" << step << "'";
}

// An alert that came while the answer was on its way (an attendance reward, say) is not replaced: the
// answer waits until the player has closed it.
TEST_F(CouponTest, AnAnswerWaitsForAnAlertThatCameMeanwhile) {
  answers["LATE"] = R"({"result":"success","rubi":40})";
  std::promise<void> release;
  hold = release.get_future().share();
  ASSERT_TRUE(engine::ui::EventSystem::PressButtonByName("SettingButton"));
  Frames(1);
  ASSERT_TRUE(engine::ui::EventSystem::PressButtonByName("CouponButton"));
  Frames(1);
  panel = engine::GameObject::Find("CouponPanel")->GetComponent<CouponPanel>();
  panel->inputField->SetText("LATE");
  Frames(1);
  ASSERT_TRUE(engine::ui::EventSystem::PressButtonByName("CouponSubmitButton"));
  Frames(1);
  AlertViewController::Instance().Show("meanwhile", nullptr);
  release.set_value();
  // The answer is in once the activity indicator goes.
  ASSERT_TRUE(FramesUntil([] { return !ActivityIndicatorController::Instance().Opened(); }));
  Frames(10);
  EXPECT_EQ(AlertText(), "meanwhile");
  EXPECT_EQ(GameProperty::Instance().GetRubi(), 0);

  AlertViewController::Instance().alertView->Hide();
  ASSERT_TRUE(FramesUntil([this] { return !panel->requestInFlight(); }));
  EXPECT_EQ(AlertText(), Util::Format(Util::LocalizedText("get_rubi_by_coupon"), {"40"}));
  EXPECT_EQ(GameProperty::Instance().GetRubi(), 40);
}

// The server answers a repeat from the same install with the first success: a code this install has
// credited is used to the player, and pays nothing again, in this launch or a later one.
TEST_F(CouponTest, ASuccessRepeatedForACreditedCodeReadsAsUsedAndPaysNothing) {
  answers["ONCE"] = R"({"result":"success","rubi":60})";
  answers["OTHER"] = R"({"result":"success","rubi":5})";
  for (const char* code : {"ONCE", "OTHER", "ONCE"}) {
    Submit(code);
    Dismiss();
  }
  auto& next = engine::Scene::Active().Create("ServerConfigCenter").AddComponent<ServerConfigCenter>();
  ASSERT_TRUE(FramesUntil([&next] { return next.configFinished; }));
  Submit("ONCE");
  EXPECT_EQ(AlertText(), Util::LocalizedText("alread_used_coupon"));
  EXPECT_EQ(GameProperty::Instance().GetRubi(), 65);
  EXPECT_EQ(GameProperty::Instance().GetPendingCoupon(), "");
  std::vector<std::string> results;
  for (const auto& e : Events("coupon")) results.push_back(e["result"]);
  EXPECT_EQ(results, (std::vector<std::string>{"success", "success", "used_coupon", "used_coupon"}));
  EXPECT_EQ(hits.load(), 4);
}

// The next start asks for a code a death left pending, once the main screen can show the answer (not
// over another alert), and credits it once; the start after that has nothing to ask.
TEST_F(CouponTest, APendingCodeIsAskedAgainAtTheNextStartAndCreditedOnce) {
  answers["AGAIN"] = R"({"result":"success","rubi":70})";
  GameProperty& profile = GameProperty::Instance();
  const std::string install = InstallId::Get();
  profile.SetPendingCoupon("AGAIN");
  AlertViewController::Instance().Show("an alert already up", nullptr);
  auto& next = engine::Scene::Active().Create("ServerConfigCenter").AddComponent<ServerConfigCenter>();
  ASSERT_TRUE(FramesUntil([&next] { return next.configFinished; }));
  FramesFor(std::chrono::milliseconds(300));
  EXPECT_EQ(hits.load(), 0) << "asked while another alert was up";

  AlertViewController::Instance().alertView->Hide();
  ASSERT_TRUE(FramesUntil([] { return !Events("coupon").empty(); }));
  ASSERT_EQ(Requests().size(), 1u);
  EXPECT_EQ(Requests()[0].coupon, "AGAIN");
  EXPECT_EQ(Requests()[0].install, install);
  EXPECT_EQ(AlertText(), Util::Format(Util::LocalizedText("get_rubi_by_coupon"), {"70"}));
  EXPECT_EQ(profile.GetRubi(), 70);
  EXPECT_EQ(profile.GetPendingCoupon(), "");
  AlertViewController::Instance().alertView->Hide();

  auto& after = engine::Scene::Active().Create("ServerConfigCenter").AddComponent<ServerConfigCenter>();
  ASSERT_TRUE(FramesUntil([&after] { return after.configFinished; }));
  FramesFor(std::chrono::milliseconds(300));
  EXPECT_EQ(hits.load(), 1);
  EXPECT_EQ(profile.GetRubi(), 70);
}

// Every request of an install carries the same id, drawn once and kept; the seeded game generator does
// not make it, so two installs started with the same seed get different ids.
TEST_F(CouponTest, EveryRequestCarriesTheInstallIdDrawnOnceFromTheSystem) {
  answers["A"] = R"({"result":"invalid"})";
  engine::Random::InitState(7);
  Submit("A");
  Dismiss();
  Submit("A");
  Dismiss();
  const auto first = Requests();
  ASSERT_EQ(first.size(), 2u);
  EXPECT_TRUE(InstallId::IsWellFormed(first[0].install)) << first[0].install;
  EXPECT_EQ(first[1].install, first[0].install);
  EXPECT_EQ(GameProperty::Instance().GetInstallID(), first[0].install);

  engine::PlayerPrefs::DeleteAll();
  engine::Random::InitState(7);
  Submit("A");
  EXPECT_TRUE(InstallId::IsWellFormed(Requests().back().install));
  EXPECT_NE(Requests().back().install, first[0].install);
  for (const char* bad : {"", "0123456789abcdef0123456789abcde", "0123456789ABCDEF0123456789abcdef",
                          "0123456789abcdef0123456789abcdeg", "0123456789abcdef0123456789abcdef0"})
    EXPECT_FALSE(InstallId::IsWellFormed(bad)) << bad;
}

}  // namespace
}  // namespace zorblast_test
