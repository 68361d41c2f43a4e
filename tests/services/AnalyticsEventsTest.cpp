// The analytics events of the shop, the upgrades, the missions, the attendance calendar and the battle
// controller, as the trace reports them from the real main scene: for each trigger, the exact events it
// logs, names and parameters, in order.
#include <functional>
#include <initializer_list>
#include <vector>

#include "battle/GameController.h"
#include "costumes/CostumeInfoParser.h"
#include "game/RuntimeGameobject.h"
#include "progression/MissionInfoParser.h"
#include "startup/ServerClock.h"
#include "support/MainSceneFixture.h"
#include "support/ScopedEnv.h"

namespace {
using namespace Kelvaran;
using nlohmann::json;

// 2024-05-09 10:00:00 UTC; the calendar is judged in UTC.
constexpr long long kNow = 1715248800;
constexpr long long kDay = 86400;

// The parameters as an initializer list of their own: a braced single json converts differently under
// g++ and clang (an array of one, or the object itself).
json Event(const char* name, std::initializer_list<json> params = {}) {
  json list = json::array();
  for (const json& p : params) list.push_back(p);
  return {{"name", name}, {"params", list}};
}
json Int(const char* name, long long value) { return {{"name", name}, {"kind", "int"}, {"value", value}}; }

GameController& Game() { return *RuntimeGameobject::Instance().gameController; }

// Every grade-1 costume open but 10007, so the tab's random unlock can only draw that one.
void OpenTheLowTabBut10007() {
  for (const CostumeInfo& info : CostumeInfoParser::Instance().infoList)
    if (info.grade == 1 && info.id != 10007) ItemManager::Instance().AddItem(info.id);
}

// The server's day has come: `paid` days of the run were paid on the days before.
void AttendanceDue(int paid) {
  ASSERT_TRUE(ServerClock::Instance().Receive(kNow));
  GameProperty::Instance().SetAttendanceDays(paid);
  GameProperty::Instance().SetAttendanceStartTimestamp(static_cast<double>(kNow - paid * kDay));
}

// Every mission one short of its target (the first of each list: no score limits them).
void MissionsOneShort() {
  const MissionInfoParser& missions = MissionInfoParser::Instance();
  GameProperty& profile = GameProperty::Instance();
  profile.SetMissionGameCount(missions.gameMissionInfos[0].maxMission - 1);
  profile.SetMissionEnemykillCount(missions.enemyKillMissionInfos[0].maxMission - 1);
  profile.SetMissionSkillCount(missions.skillMissionInfos[0].maxMission - 1);
}

struct Case {
  const char* trigger;
  std::function<void()> profile;  // before the main scene starts
  std::function<void()> act;      // on the main scene
  std::vector<json> events;
};

class AnalyticsEvents : public testsupport::MainSceneFixture {
 protected:
  // A run of one kill and one skill ends for good; once the mission screen has counted it and paid,
  // the new missions are asked for.
  static void EndARunAndAskForNewMissions() {
    EndRun(1, 1);
    for (int i = 0; i < 1200 && !engine::ui::EventSystem::PressButtonByName("NewMissionButton"); ++i) Frames(1);
    Frames(2);
  }
};

TEST_F(AnalyticsEvents, EachTriggerLogsItsEventsWithTheirParameters) {
  using MSF = testsupport::MainSceneFixture;
  testsupport::ScopedEnv utc({{"TZ", "UTC"}});
  const auto rubies = [](int n) { return [n] { GameProperty::Instance().SetRubi(n); }; };
  const Case cases[] = {
      {"random unlock of the low tab",
       [] {
         GameProperty::Instance().SetRubi(1000);
         OpenTheLowTabBut10007();
       },
       [] {
         MSF::Press("ShopButton");
         MSF::Press("UnlockButton");
       },
       {Event("ITEM_unlock_300", {Int("code", 10007)}), Event("ITEM_numUnlock", {Int("count", 12)})}},
      {"random unlock without the rubies",
       [] {
         GameProperty::Instance().SetRubi(299);
         OpenTheLowTabBut10007();
       },
       [] {
         MSF::Press("ShopButton");
         MSF::Press("UnlockButton");
       },
       json::array()},
      {"special costume bought with rubies", rubies(5000),
       [] {
         MSF::Press("ShopButton");
         MSF::Press("SpecialTabButton");
         MSF::Press("SpecialBuyButton");
       },
       {Event("ITEM_specialUnlock_5000", {Int("code", 10035)})}},
      {"a level of each track, attack speed twice",
       [] {
         GameProperty::Instance().SetRubi(10000);
         GameProperty::Instance().SetBestScore(20);  // the second level's requirement
       },
       [] {
         MSF::Press("UpgradeButton");
         MSF::Press("AttackSpeedBuyButton");
         MSF::Press("AttackSpeedBuyButton");
         MSF::Press("DexBuyButton");
         MSF::Press("RageBuyButton");
       },
       {Event("UPGRADE_attackspeed", {Int("level", 1)}), Event("UPGRADE_attackspeed", {Int("level", 2)}),
        Event("UPGRADE_dex", {Int("level", 1)}), Event("UPGRADE_rage", {Int("level", 1)})}},
      {"an upgrade cell's advertisement", nullptr,
       [] {
         MSF::Press("UpgradeButton");
         MSF::Press("DexAdButton");
       },
       {Event("UI_ads_chage_from_upgrade")}},
      {"three missions paid in one run, then new missions asked for", MissionsOneShort, EndARunAndAskForNewMissions,
       {Event("MISSION_success_game"), Event("MISSION_success_enemy"), Event("MISSION_success_skill"),
        Event("UI_ads_mission")}},
      {"the costume day of the calendar, its alert confirmed", [] { AttendanceDue(8); },
       [] { MSF::Press("AlertOkButton"); },
       {Event("ATTENDANCE_complete_9days_attendance"), Event("ATTENDANCE_reward", {Int("days", 9)})}},
      {"an ordinary day of the calendar, its alert confirmed", [] { AttendanceDue(2); },
       [] { MSF::Press("AlertOkButton"); }, {Event("ATTENDANCE_reward", {Int("days", 3)})}},
      {"the battle controller restarts a run", nullptr, [] { Game().Restart(); }, {Event("UI_restart_game")}},
      {"the battle controller's watch-for-retry", nullptr, [] { Game().WatchAdForRetry(); }, {Event("UI_ads_retry")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.trigger);
    TearDown();
    SetUp();
    if (c.profile) c.profile();
    Start();
    c.act();
    EXPECT_EQ(Analytics(), json(c.events));
  }
}

}  // namespace
