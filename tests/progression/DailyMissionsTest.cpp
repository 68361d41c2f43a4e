// The table of the three daily missions, slot by slot: what each counts of a run and where its count and
// flag are stored (and no other mission's), its title and payment, and that a renewal replaces only
// paid missions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "costumes/ProfileFixture.h"
#include "data/GameProperty.h"
#include "platform/core/Trace.h"
#include "progression/DailyMissions.h"

namespace {
using namespace Kelvaran;

// The mission trace lines caught by the listener that SetUp installs. The list is static and
// outlives each test, so it has to be cleared before lines are counted.
std::vector<nlohmann::json>& Missions() {
  static std::vector<nlohmann::json> lines;
  return lines;
}

// One row for each slot. The member pointers let a single loop read the stored count and flag of
// whichever mission the row is about.
struct Case {
  MissionInfo::CATEGORY category;
  const char* name;
  int (GameProperty::*count)();
  bool (GameProperty::*paid)();
  // What a run of one game, 3 kills and 2 skill uses adds to this mission.
  int gained;
  const char* title;
  const char* action;
};

// The rows must keep the order of DailyMissions::Slots(): the same index picks the slot, the entry
// in Counts() and the entry in Flags(). The 4 in the titles is the target the test passes in.
const Case kCases[] = {
    {MissionInfo::GAME, "game", &GameProperty::GetMissionGameCount, &GameProperty::GetMissionGameRewarded, 1,
     "Play game 4 times", "success_game"},
    {MissionInfo::ENEMYKILL, "enemykill", &GameProperty::GetMissionEnemykillCount,
     &GameProperty::GetMissionEnemykillRewarded, 3, "Kill 4 enemies", "success_enemy"},
    {MissionInfo::SKILL, "skill", &GameProperty::GetMissionSkillCount, &GameProperty::GetMissionSkillRewarded, 2,
     "Use skill 4 times", "success_skill"},
};

class DailyMissionsTest : public zorblast_test::ProfileFixture {
 protected:
  // The listener goes in last, so lines traced while the base fixture sets up are not collected.
  void SetUp() override {
    ProfileFixture::SetUp();
    Missions().clear();
    engine::Trace::SetListener([](const nlohmann::json& line) {
      if (line["event"] == "mission") Missions().push_back(line);
    });
  }
  // Removes the listener first, so that nothing traced during the base teardown reaches the list.
  void TearDown() override {
    engine::Trace::SetListener(nullptr);
    ProfileFixture::TearDown();
  }
  // Every mission's stored count and flag, in the order game, kill, skill.
  static std::vector<int> Counts() {
    GameProperty& p = GameProperty::Instance();
    return {p.GetMissionGameCount(), p.GetMissionEnemykillCount(), p.GetMissionSkillCount()};
  }
  static std::vector<bool> Flags() {
    GameProperty& p = GameProperty::Instance();
    return {p.GetMissionGameRewarded(), p.GetMissionEnemykillRewarded(), p.GetMissionSkillRewarded()};
  }
};

// All rows share one profile with no reset between them, so each mission is counted and paid while
// the earlier ones stay finished. That shows a slot writing to another mission's storage.
TEST_F(DailyMissionsTest, EachSlotCountsItsOwnPartOfARunAndPaysItsOwnMission) {
  // Stops the test if the sizes differ, since the loop indexes both tables with the same i.
  ASSERT_EQ(DailyMissions::Slots().size(), std::size(kCases));
  // Three different amounts, so a slot that read the wrong part of the run would show a wrong
  // count.
  const MissionRun run{1, 3, 2};
  const MissionRun nothing{0, 0, 0};
  for (size_t i = 0; i < std::size(kCases); ++i) {
    const Case& c = kCases[i];
    SCOPED_TRACE(c.name);
    GameProperty& p = GameProperty::Instance();
    // Set again for each row, so every payment of 25 goes from 10 to 35.
    p.SetRubi(10);
    const DailyMissions::Slot& slot = DailyMissions::Of(c.category);
    EXPECT_EQ(&slot, &DailyMissions::Slots()[i]) << "counted and paid in the order game, kill, skill";
    EXPECT_EQ(DailyMissions::Title(slot, 4), c.title);
    EXPECT_STREQ(slot.action, c.action);
    const MissionInfo mission{c.category, 0, 4, 25, 0};
    const std::vector<int> before = Counts();
    Missions().clear();

    const DailyMissions::Progress idle = DailyMissions::Add(slot, mission, nothing);
    EXPECT_FALSE(idle.moved || idle.completed);
    EXPECT_EQ(Counts(), before) << "a run without any of it stores nothing";
    EXPECT_TRUE(Missions().empty());

    const DailyMissions::Progress first = DailyMissions::Add(slot, mission, run);
    EXPECT_TRUE(first.moved);
    EXPECT_EQ(first.count, c.gained);
    // The gains are 1, 3 and 2, all below the target of 4, so no row completes on its first run.
    EXPECT_EQ(first.completed, c.gained >= 4);
    // Starts from the stored counts because finished rows keep theirs: for the kills, {4, 0, 0}
    // becomes {4, 3, 0}.
    std::vector<int> expected = before;
    expected[i] = c.gained;
    EXPECT_EQ(Counts(), expected) << "only this mission's count moves";
    // Adding 9 would give 10, 12 or 11 depending on the row; each is held at 4.
    const DailyMissions::Progress second = DailyMissions::Add(slot, mission, MissionRun{9, 9, 9});
    EXPECT_EQ(second.count, 4) << "never past the target";
    EXPECT_TRUE(second.completed);
    EXPECT_EQ((p.*c.count)(), 4);

    const DailyMissions::Payment payment = DailyMissions::Pay(slot, mission);
    EXPECT_EQ(payment.before, 10);
    EXPECT_EQ(payment.after, 35);
    EXPECT_EQ(p.GetRubi(), 35);
    std::vector<bool> flags(std::size(kCases), false);
    // Slots 0 to i are paid by now: after the second row the flags are true, true, false.
    for (size_t j = 0; j <= i; ++j) flags[j] = true;
    EXPECT_EQ(Flags(), flags) << "this mission's flag joins those paid before it";
    EXPECT_TRUE((p.*c.paid)());
    EXPECT_EQ(DailyMissions::PaidCount(), static_cast<int>(i) + 1);

    const DailyMissions::Progress paid = DailyMissions::Add(slot, mission, run);
    EXPECT_FALSE(paid.moved || paid.completed) << "a paid mission takes nothing";
    // Counted since the clear above: the two runs that moved the count and the payment. The empty
    // run and the one after payment leave no line.
    ASSERT_EQ(Missions().size(), 3u);
    for (const auto& e : Missions()) EXPECT_EQ(e["category"], c.name);
    EXPECT_EQ(Missions().back()["paid"], true);
  }
}

// Only the kill mission is marked paid, so it alone may lose its count, flag and position; the
// other two must keep their counts of 3 and 1.
TEST_F(DailyMissionsTest, ARenewalReplacesOnlyPaidMissions) {
  GameProperty& p = GameProperty::Instance();
  p.SetMissionGameCount(3);
  p.SetMissionEnemykillCount(30);
  p.SetMissionSkillCount(1);
  p.SetMissionEnemykillRewarded(true);
  // Neither position starts at 0, so a fresh draw of 0 can be told from a position that was left
  // alone.
  p.SetMissionEnemykillInfoIndex(2);
  p.SetMissionGameInfoIndex(1);
  DailyMissions::Renew();
  EXPECT_EQ(Counts(), (std::vector<int>{3, 0, 1}));
  EXPECT_EQ(Flags(), (std::vector<bool>{false, false, false}));
  EXPECT_EQ(p.GetMissionEnemykillInfoIndex(), 0) << "best score 0 draws position 0";
  EXPECT_EQ(p.GetMissionGameInfoIndex(), 1) << "an open mission keeps its position";
  ASSERT_EQ(Missions().size(), 1u);
  EXPECT_EQ(Missions()[0]["category"], "enemykill");
  EXPECT_EQ(Missions()[0]["count"], 0);
}

}  // namespace
