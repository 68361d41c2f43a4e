// The daily missions on a small mission screen: which missions are drawn, when the mission day turns,
// the progress a run adds in the order game, kill, skill, and the reward paid once as it is stored.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "battle/GameController.h"
#include "battle/GaugeController.h"
#include "costumes/ProfileFixture.h"
#include "data/CsvTable.h"
#include "data/GameProperty.h"
#include "data/TableError.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/core/Trace.h"
#include "platform/services/Localization.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "progression/MissionInfoParser.h"
#include "screens/MissionPanel.h"
#include "screens/TextNumberCounter.h"
#include "startup/ServerClock.h"
#include "support/ScopedEnv.h"

namespace {
using namespace Kelvaran;

// Plays finished runs against a hand-built MissionPanel and checks the stored profile, the shown
// texts and the traced events. The fixture sends trace lines into the one list behind Lines(),
// which SetUp empties and Events() filters by name. Build() makes the battle controller and the
// hidden panel. Run() then writes a score and a skill count into the controller, shows the panel
// and steps frames until Next appears. Clock() sets the server time that the mission day and the
// countdown depend on, so most tests call it and fill the profile before Build() and Run().
std::vector<nlohmann::json>& Lines() {
  static std::vector<nlohmann::json> lines;
  return lines;
}

// 2024-05-01 12:00:00 UTC; the tests run in UTC.
constexpr int kNoon = 1714564800;
// Seconds in a day without a clock change, which holds for the cases built from it because they
// run in UTC.
constexpr int kDay = 86400;

// The three pointers stay null until Build() has run. Build() may run again within a test once the
// objects of the earlier call are destroyed, as the day-change test does.
class Missions : public zorblast_test::ProfileFixture {
 protected:
  void SetUp() override {
    // The base goes first here and last in TearDown, while the listener is set after it and
    // removed before it, so what the base does at either end leaves no line in the list.
    ProfileFixture::SetUp();
    Lines().clear();
    // The list is reached through Lines() and not through the fixture, so the listener needs no
    // capture and cannot hold a pointer to a fixture that is gone.
    engine::Trace::SetListener([](const nlohmann::json& line) { Lines().push_back(line); });
    // The fixed seed makes engine::Random give the same sequence each time a test runs.
    engine::Random::InitState(7);
  }
  void TearDown() override {
    engine::Trace::SetListener(nullptr);
    // One test switches the language to Korean; without the reset the tests after it, which expect
    // English texts, would inherit it.
    engine::Localization::Reset();
    ProfileFixture::TearDown();
  }

  // Returns copies of the matching lines traced so far, oldest first. Lines traced later are not
  // in the result, so call it once the run is over.
  static std::vector<nlohmann::json> Events(const std::string& name) {
    std::vector<nlohmann::json> out;
    for (const auto& l : Lines())
      if (l["event"] == name) out.push_back(l);
    return out;
  }

  // The active state is set before the caller adds components, so a component put on an inactive
  // child is on a hidden object from the beginning.
  engine::GameObject& Child(engine::GameObject& parent, const std::string& name, bool active = true) {
    engine::GameObject& o = engine::Scene::Active().Create(name, &parent.transform());
    o.SetActive(active);
    return o;
  }
  engine::ui::Text& TextOf(engine::GameObject& parent, const std::string& name) {
    return Child(parent, name).AddComponent<engine::ui::Text>();
  }

  // The screen, hidden, and the battle whose run it counts.
  void Build() {
    // Today's attendance is paid already: the battle controller's start pays nothing.
    GameProperty::Instance().SetAttendanceDays(1);
    // Reads the server clock as it stands now, so Clock() has to come before Build() if attendance
    // is to start on the same day as the missions.
    GameProperty::Instance().SetAttendanceStartTimestamp(ServerClock::Instance().currentUTCTimeStamp);
    engine::Scene& scene = engine::Scene::Active();
    game = &scene.Create("GameController").AddComponent<GameController>();
    engine::GameObject& canvas = scene.Create("Canvas");
    // Created inactive so that the references below are all set before the panel is first shown.
    panelObject = &Child(canvas, "MissionPanel", false);
    panel = &panelObject->AddComponent<MissionPanel>();
    panel->gamecontroller = game;
    // Wires one mission row. The parameters are references to the panel's own fields, so the
    // assignments reach the panel directly, and the prefix k keeps the object names of the three
    // rows apart.
    const auto row = [&](const std::string& k, engine::Ref<GaugeController>& gauge, engine::Ref<engine::ui::Text>& title,
                         engine::Ref<engine::ui::Text>& text, engine::Ref<engine::ui::Text>& diamond,
                         engine::Ref<engine::GameObject>& badge, engine::Ref<engine::GameObject>& mark) {
      gauge = &Child(*panelObject, k + "Gauge").AddComponent<GaugeController>();
      title = &TextOf(*panelObject, k + "Title");
      text = &TextOf(*panelObject, k + "Text");
      engine::GameObject& b = Child(*panelObject, k + "RewardRoot");
      b.AddComponent<engine::ui::Image>();
      badge = &b;
      // The reward number hangs under the badge, so hiding the badge hides the number with it.
      diamond = &TextOf(b, k + "Diamond");
      diamond->gameObject().AddComponent<TextNumberCounter>();
      mark = &Child(*panelObject, k + "CompleteMark", false);
    };
    row("game", panel->gameGaugeController, panel->gameTitleText, panel->gameText, panel->gameDiamondText,
        panel->gameRewardRoot, panel->gameCompleteMark);
    row("kill", panel->killGaugeController, panel->killTitleText, panel->killText, panel->killDiamondText,
        panel->killRewardRoot, panel->killCompleteMark);
    row("skill", panel->skillGaugeController, panel->skillTitleText, panel->skillText, panel->skillDiamondText,
        panel->skillRewardRoot, panel->skillCompleteMark);
    panel->remainTimeText = &TextOf(*panelObject, "remainTimeText");
    panel->newMissionButton = &Child(*panelObject, "NewMissionButton", false);
    panel->newMissionButtonText = &TextOf(*panel->newMissionButton, "label");
    panel->nextButton = &Child(*panelObject, "MissionNextButton", false);
    // The ruby total sits under the canvas and not under the panel, so it is active even while the
    // panel is hidden.
    engine::ui::Text& top = TextOf(canvas, "rubiText");
    top.gameObject().AddComponent<TextNumberCounter>();
    panel->ingameTopText = &top;
    // A frame passes with the panel still hidden, so the battle controller's start is over before
    // Run() writes the score and the skill count into it.
    Frames(1);
  }

  // A finished run of that score and those skill uses brings the screen up; returns the seconds of
  // game time until Next shows.
  double Run(int score, int skills, int maxFrames = 1200) {
    // The panel takes the run's numbers from the controller, so both are set before it is shown.
    game->score = score;
    game->missionSkillCount = skills;
    panelObject->SetActive(true);
    const double start = engine::Time::time();
    // Ends at Next or after maxFrames, so a panel that never finishes fails the check below
    // instead of hanging the test. The hook runs after each frame, including the one that brings
    // Next up.
    for (int i = 0; i < maxFrames && !panel->nextButton->activeSelf(); ++i) {
      Frames(1);
      everyFrame();
    }
    EXPECT_TRUE(panel->nextButton->activeSelf()) << "Next shows at the end";
    // Taken before Next is pressed, so the press and the frame after it do not count in the
    // returned seconds.
    const double took = engine::Time::time() - start;
    panel->NextButtonAction();
    Frames(1);
    return took;
  }

  // A time of 0 means that the server's time is unknown. The cast to a 32-bit int holds times up
  // to January 2038.
  static void Clock(long long t) { ServerClock::Instance().currentUTCTimeStamp = static_cast<int>(t); }

  // Lives as long as the fixture, which makes local midnight the same as UTC midnight. A test may
  // lay another zone over it for a while.
  testsupport::ScopedEnv utc{{{"TZ", "UTC"}}};
  GameController* game = nullptr;
  engine::GameObject* panelObject = nullptr;
  MissionPanel* panel = nullptr;
  // A check that Run() makes after each frame, doing nothing by default. It may capture a test's
  // locals by reference, since it is called only from Run() inside that test.
  std::function<void()> everyFrame = [] {};
};

TEST_F(Missions, TheShippedTableIsOrderedByScoreLimitAndCoversEveryCategory) {
  const MissionInfoParser& parser = MissionInfoParser::Instance();
  for (auto category : {MissionInfo::GAME, MissionInfo::ENEMYKILL, MissionInfo::SKILL}) {
    SCOPED_TRACE(category);
    const auto& list = parser.Infos(category);
    // Stops the test on a short list, since list[0] is read next.
    ASSERT_GE(list.size(), 3u);
    EXPECT_EQ(list[0].constraintScore, 0) << "best score 0 draws position 0, which must be the easiest";
    for (size_t i = 0; i < list.size(); ++i) {
      EXPECT_EQ(list[i].category, category);
      EXPECT_GE(list[i].maxMission, 1);
      EXPECT_GT(list[i].reward, 0);
      // Score limits may repeat but targets must grow: limits of 0, 10, 10 would pass, targets of
      // 3, 5, 5 would not.
      if (i > 0) {
        EXPECT_GE(list[i].constraintScore, list[i - 1].constraintScore);
        EXPECT_GT(list[i].maxMission, list[i - 1].maxMission);
      }
    }
  }
  // Each row is added to a table that already holds one good mission for each of the categories 0,
  // 1 and 2. The first has a target of 0, the second a target that is no number, the third a
  // reward of -1.
  for (const char* bad : {"m,0,0,0,10,0", "m,0,0,x,10,0", "m,1,0,5,-1,0"}) {
    SCOPED_TRACE(bad);
    MissionInfoParser p;
    EXPECT_THROW(
        p.Read(CsvTable("missionInfo", std::string("description,category,index,maxMission,reward,constraintScore\nm,0,"
                                                   "0,3,5,0\nm,1,0,3,5,0\nm,2,0,3,5,0\n") +
                                           bad)),
        TableError);
  }
  // The last row has category 7 where the table above has 2, so one category is left without a
  // mission. Read must refuse that, because position 0 of each list has to exist for a draw.
  MissionInfoParser noSkill;
  EXPECT_THROW(
      noSkill.Read(CsvTable(
          "missionInfo",
          "description,category,index,maxMission,reward,constraintScore\nm,0,0,3,5,0\nm,1,0,3,5,0\nm,7,0,3,5,0")),
      TableError);
}

TEST_F(Missions, ADrawTakesOnlyMissionsTheBestScoreAllows) {
  MissionInfoParser& parser = MissionInfoParser::Instance();
  // Here positions is the exact set of list positions that may be drawn. At a best score of 61 the
  // limits 0, 10, 30 and 60 lie below it, which gives positions 0 to 3; a best of 10 does not yet
  // open the limit of 10. No limit lies below 0, and position 0 is drawn all the same.
  struct Case {
    int best;
    std::set<int> positions;
  };
  // Score limits of the kill list: 0, 10, 30, 60, 100, 250; "below" is strict.
  const Case cases[] = {{0, {0}}, {1, {0}}, {10, {0}}, {11, {0, 1}}, {61, {0, 1, 2, 3}}, {100000, {0, 1, 2, 3, 4, 5}}};
  // The cases are written for a list of six, so a table of another length stops here instead of
  // failing case after case.
  ASSERT_EQ(parser.enemyKillMissionInfos.size(), 6u);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.best);
    GameProperty::Instance().SetBestScore(c.best);
    std::set<int> seen;
    // The comparison below fails for a position drawn too many as well as for one never drawn. If
    // six positions were equally likely, 400 draws would miss one with a chance far below one in a
    // billion.
    for (int i = 0; i < 400; ++i) seen.insert(parser.DrawIndex(MissionInfo::ENEMYKILL));
    EXPECT_EQ(seen, c.positions);
  }
}

TEST_F(Missions, AFreshProfileStartsTheDayAndCountsTheFirstGame) {
  Clock(kNoon);
  // No mission value is stored before this, so the run itself has to stamp the start of the day
  // with the clock's time and count as the first game.
  Build();
  Run(0, 0);
  EXPECT_DOUBLE_EQ(GameProperty::Instance().GetMissionStartTimestamp(), kNoon);
  EXPECT_EQ(GameProperty::Instance().GetMissionGameCount(), 1);
  // The game target is read from the table, while the kill and skill titles below hold 30 and 1 as
  // literals. A change to the first kill or skill mission in the table has to be carried over
  // here.
  const int target = MissionInfoParser::Instance().gameMissionInfos[0].maxMission;
  EXPECT_EQ(panel->gameText->text(), "1 / " + std::to_string(target));
  EXPECT_EQ(panel->gameTitleText->text(), "Play game " + std::to_string(target) + " times");
  EXPECT_EQ(panel->killTitleText->text(), "Kill 30 enemies");
  EXPECT_EQ(panel->skillTitleText->text(), "Use skill 1 times");
  EXPECT_FLOAT_EQ(panel->gameGaugeController->Portion(), 1.0f / static_cast<float>(target));
}

// Completed missions are replaced at the first finished run of a later local date only.
TEST_F(Missions, CompletedMissionsAreReplacedOnANewLocalDayOnly) {
  // The stored start of the mission day and the time of the run, both in UTC seconds. When known
  // is false the clock is set to 0 instead of now; replaced says whether the paid kill mission
  // must give way to a new one.
  struct Case {
    const char* what;
    long long start, now;
    bool known;
    bool replaced;
  };
  // Noon less 12 hours is the midnight before, and one day on is the next, 1714608000. The second
  // case starts one second earlier, so a single second decides that the day has turned.
  const long long midnight = kNoon - 12 * 3600 + kDay;  // 2024-05-02 00:00 UTC
  const Case cases[] = {
      {"same day", kNoon, kNoon + 11 * 3600, true, false},
      {"one second past midnight", midnight - 1, midnight, true, true},
      {"two days later", kNoon, kNoon + 2 * kDay, true, true},
      {"the clock went back a day", kNoon + kDay, kNoon, true, false},
      {"the time is unknown", kNoon, 0, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Without this the counts, flags and rubies of the case before would carry over.
    engine::PlayerPrefs::DeleteAll();
    GameProperty& p = GameProperty::Instance();
    // Above the kill list's highest limit, 250, so a replacement may draw any position. That is
    // why the checks below look at the count and the flag and not at which mission came.
    p.SetBestScore(1000);
    p.SetMissionStartTimestamp(static_cast<double>(c.start));
    // The kill mission completed and paid earlier that day; the game mission is open at 1.
    p.SetMissionEnemykillInfoIndex(0);
    // The mission at index 0 asks for 30 kills, so this count together with the flag makes it
    // complete and paid.
    p.SetMissionEnemykillCount(30);
    p.SetMissionEnemykillRewarded(true);
    p.SetMissionGameCount(1);
    p.SetRubi(0);
    Clock(c.known ? c.now : 0);
    Build();
    // With no kills and no skill uses in the run, the kill count can change only by being
    // replaced, while the open game mission goes from 1 to 2 in every case.
    Run(0, 0);
    EXPECT_EQ(p.GetMissionEnemykillRewarded(), !c.replaced);
    EXPECT_EQ(p.GetMissionEnemykillCount(), c.replaced ? 0 : 30);
    EXPECT_EQ(p.GetMissionGameCount(), 2) << "an open mission keeps its count";
    EXPECT_EQ(p.GetRubi(), 0) << "nothing is paid twice";
    EXPECT_DOUBLE_EQ(p.GetMissionStartTimestamp(), c.replaced ? static_cast<double>(c.now) : static_cast<double>(c.start));
    // The offer counts completed missions that are still in place. After a replacement none is
    // left and it is hidden; otherwise the paid kill mission is the one it names.
    EXPECT_EQ(panel->newMissionButton->activeSelf(), !c.replaced);
    if (!c.replaced) {
      EXPECT_EQ(panel->newMissionButtonText->text(), "1 new missions");
    }
    // The next case builds its own controller and canvas, so these go first. The panel goes with
    // its parent canvas, and a frame runs before the next Build().
    engine::Destroy(&game->gameObject());
    engine::Destroy(&panelObject->transform().parent()->gameObject());
    Frames(1);
  }
}

// Paid as the flag is stored: at no frame is the mission marked paid without its rubies, or the
// reverse; the rubies at the top count up over the animation; a second run pays nothing more.
TEST_F(Missions, AMissionOneShortPaysOnceAsItIsStored) {
  Clock(kNoon);
  GameProperty& p = GameProperty::Instance();
  p.SetMissionStartTimestamp(kNoon);
  p.SetMissionSkillCount(0);  // "Use skill 1 times"
  p.SetRubi(100);
  Build();
  const int reward = MissionInfoParser::Instance().skillMissionInfos[0].reward;
  int framesPaid = 0;
  // Looks at both facts after each frame, so even one frame between storing the flag and adding
  // the rubies would fail. The frame count tells afterwards how early in the animation the payment
  // came.
  everyFrame = [&] {
    const bool flag = p.GetMissionSkillRewarded();
    EXPECT_EQ(flag, p.GetRubi() == 100 + reward) << "the flag and the rubies are one fact";
    framesPaid += flag ? 1 : 0;
  };
  const double took = Run(0, 1);
  EXPECT_EQ(p.GetRubi(), 100 + reward);
  // At 60 frames a second the 2 s reward lasts about 120 frames; a payment at its end would leave
  // only a few frames with the flag set.
  EXPECT_GT(framesPaid, 100) << "paid at the start of the 2 s reward, not at its end";
  // Together 2.6 s. The kill row adds nothing, because the run has a score of 0.
  EXPECT_NEAR(took, 0.3 + 0.3 + 2.0, 0.1) << "game and skill gauges, then the reward";
  EXPECT_EQ(panel->ingameTopText->text(), std::to_string(100 + reward));
  EXPECT_TRUE(panel->skillCompleteMark->activeSelf());
  EXPECT_FALSE(panel->skillRewardRoot->activeSelf());
  const auto rubies = Events("rubi");
  ASSERT_EQ(rubies.size(), 2u);  // the balance set, then the reward
  EXPECT_EQ(rubies[1]["reason"], "mission");
  EXPECT_EQ(rubies[1]["delta"], reward);

  // The hook counts paid frames for the first run only, so it is emptied before the second.
  everyFrame = [] {};
  Run(0, 3);
  EXPECT_EQ(p.GetRubi(), 100 + reward);
  EXPECT_EQ(p.GetMissionSkillCount(), 1) << "a paid mission takes no more progress";
  EXPECT_EQ(panel->newMissionButtonText->text(), "1 new missions");
}

TEST_F(Missions, ARunCountsGameKillsAndSkillsInThatOrderAndNeverPastTheTargets) {
  Clock(kNoon);
  GameProperty& p = GameProperty::Instance();
  p.SetMissionStartTimestamp(kNoon);
  const MissionInfoParser& parser = MissionInfoParser::Instance();
  const int gameTarget = parser.gameMissionInfos[0].maxMission;
  // One game short of its target. With 25 of 30 kills and no skill use stored, a single run can
  // complete all three missions.
  p.SetMissionGameCount(gameTarget - 1);
  p.SetMissionEnemykillCount(25);
  p.SetRubi(0);
  Build();
  // Far more than the 5 kills and the 1 skill use still open, so the counts must stop at 30 and 1.
  const double took = Run(5000, 40);
  EXPECT_EQ(p.GetMissionGameCount(), gameTarget);
  EXPECT_EQ(p.GetMissionEnemykillCount(), 30);
  EXPECT_EQ(p.GetMissionSkillCount(), 1);
  // Three gauges of 0.3 s and three rewards of 2 s follow one another, 6.9 s in all; rows moving
  // at the same time would come out well short of it.
  EXPECT_NEAR(took, 3 * 0.3 + 3 * 2.0, 0.15);
  std::vector<std::string> order;
  // A mission traces one line for its progress and another, with paid set, for its reward. The
  // plus sign marks the second, so the list shows that each reward comes before the next mission
  // moves.
  for (const auto& e : Events("mission")) {
    order.push_back(e["category"].get<std::string>() + (e["paid"].get<bool>() ? "+" : ""));
    EXPECT_LE(e["count"].get<int>(), e["target"].get<int>());
  }
  EXPECT_EQ(order, (std::vector<std::string>{"game", "game+", "enemykill", "enemykill+", "skill", "skill+"}));
  // The balance began at 0, so it must equal the three rewards exactly; one paid twice or left out
  // would show.
  EXPECT_EQ(p.GetRubi(), parser.gameMissionInfos[0].reward + parser.enemyKillMissionInfos[0].reward +
                             parser.skillMissionInfos[0].reward);
  EXPECT_EQ(panel->newMissionButtonText->text(), "3 new missions");
  EXPECT_TRUE(panel->newMissionButton->activeSelf());
  EXPECT_EQ(panel->killText->text(), "30 / 30");
}

TEST_F(Missions, AScoreZeroRunMovesOnlyTheGameMission) {
  Clock(kNoon);
  GameProperty& p = GameProperty::Instance();
  p.SetMissionStartTimestamp(kNoon);
  // Earlier progress that the run does not touch: the gauge has to stand at 7 of 30 without being
  // animated.
  p.SetMissionEnemykillCount(7);
  Build();
  const double took = Run(0, 0);
  EXPECT_NEAR(took, 0.3, 0.05) << "no wait is spent on kills and skills";
  const auto missions = Events("mission");
  ASSERT_EQ(missions.size(), 1u);
  EXPECT_EQ(missions[0]["category"], "game");
  EXPECT_EQ(p.GetMissionEnemykillCount(), 7);
  EXPECT_EQ(p.GetMissionSkillCount(), 0);
  EXPECT_FLOAT_EQ(panel->killGaugeController->Portion(), 7.0f / 30.0f);
  EXPECT_FALSE(panel->killGaugeController->IsLerping());
}

TEST_F(Missions, TheCountdownRunsToTheNextLocalMidnightAndHidesWithoutATime) {
  // A wall-clock time in the named zone, and the countdown text expected at that moment.
  struct Case {
    const char* zone;
    const char* local;
    const char* text;
  };
  // The parts are not padded: from 18:56:51 there are 5 hours, 3 minutes and 9 seconds left, shown
  // as 5:3:9. The text expected exactly at midnight is 0:0:0 and not a full day.
  const Case cases[] = {
      {"UTC", "2024-05-01 00:00:00", "New missions in 0:0:0"},
      {"UTC", "2024-05-01 23:59:59", "New missions in 0:0:1"},
      {"UTC", "2024-05-01 18:56:51", "New missions in 5:3:9"},
      {"UTC", "2024-12-31 12:00:00", "New missions in 12:0:0"},
      {"Asia/Seoul", "2024-02-29 01:00:00", "New missions in 23:0:0"},
      // 23 real hours on the day the clocks spring forward.
      {"America/New_York", "2024-03-10 00:00:01", "New missions in 22:59:59"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.zone) + " " + c.local);
    // Lies over the fixture's UTC until the end of this pass, so mktime reads the local time in
    // the case's own zone.
    testsupport::ScopedEnv zone({{"TZ", c.zone}});
    std::tm tm{};
    ASSERT_TRUE(strptime(c.local, "%Y-%m-%d %H:%M:%S", &tm));
    // Lets mktime find out by itself whether daylight saving applies at that time; the 0 left by
    // the initializer would claim standard time.
    tm.tm_isdst = -1;
    EXPECT_EQ(MissionPanel::RemainTimeText(static_cast<long long>(mktime(&tm))), c.text);
  }

  Build();
  Clock(0);
  // Shown directly and not through Run(), since only the countdown matters here and no Next is
  // awaited.
  panelObject->SetActive(true);
  Frames(2);
  EXPECT_FALSE(panel->remainTimeText->gameObject().activeSelf()) << "no countdown without the server's time";
  // The panel stays open, so a time that arrives late has to bring the countdown back by the next
  // frame.
  Clock(kNoon);
  Frames(1);
  EXPECT_TRUE(panel->remainTimeText->gameObject().activeSelf());
  EXPECT_EQ(panel->remainTimeText->text(), "New missions in 12:0:0");
}

// In Korean the countdown and the new-missions offer are Korean; the mission titles are the fixed
// English of the design.
TEST_F(Missions, InKoreanTheCountdownAndTheOfferAreKoreanAndTheTitlesStayFixed) {
  engine::Localization::SetCurrentLanguage("ko");
  ASSERT_EQ(engine::Localization::currentLanguage(), "ko");
  Clock(kNoon);
  GameProperty& p = GameProperty::Instance();
  p.SetMissionStartTimestamp(kNoon);
  p.SetMissionSkillCount(0);  // one skill use completes it
  Build();
  Run(0, 1);
  EXPECT_EQ(MissionPanel::RemainTimeText(kNoon), "새 미션까지 12:0:0");
  // A search from position 0 backwards can match only at the very start, so this checks the prefix
  // and leaves the time itself open.
  EXPECT_EQ(panel->remainTimeText->text().rfind("새 미션까지 ", 0), 0u) << panel->remainTimeText->text();
  EXPECT_EQ(panel->newMissionButtonText->text(), "새 미션 1개");
  EXPECT_EQ(panel->skillTitleText->text(), "Use skill 1 times");
  EXPECT_EQ(panel->killTitleText->text(), "Kill 30 enemies");
}

}  // namespace
