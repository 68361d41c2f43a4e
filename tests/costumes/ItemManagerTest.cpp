// The player's collection: what a fresh profile holds, the stored order, the achievement reports and
// the new-costume hint.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "costumes/CostumeInfoParser.h"
#include "costumes/ItemManager.h"
#include "costumes/ProfileFixture.h"
#include "data/GameProperty.h"
#include "services/GooglePlayServiceController.h"

namespace {
using namespace Kelvaran;

// Checks the costume collection against the profile it is read from and written to. Each test
// starts on the empty profile the fixture opens, and Load builds a separate ItemManager rather
// than sharing one, so text put into the profile must be set before Load is called. Adding through
// the manager is then judged at three places: its own lists, the JSON text in the profile and the
// count last reported to the play service.
class Collection : public zorblast_test::ProfileFixture {
 protected:
  // A collection read from the profile as it is now, as the first use in a process would.
  static std::unique_ptr<ItemManager> Load() {
    auto m = std::make_unique<ItemManager>();
    m->Initialize();
    return m;
  }
  static GameProperty& Profile() { return GameProperty::Instance(); }
  // A reference, so a test can zero the count first and tell a fresh report from one left by an
  // earlier step.
  static int& LastReport() { return GooglePlayServiceController::Instance().lastCheckedCostumeCount; }
};

TEST_F(Collection, FreshProfileHoldsOnlyTheStartingCostume) {
  const auto m = Load();
  EXPECT_EQ(m->openItems, (std::vector<int64_t>{10000}));
  EXPECT_TRUE(m->usedSkillColdes.empty());
  EXPECT_TRUE(m->ContainOpenItem(10000));
  EXPECT_FALSE(m->ContainOpenItem(10035));
  EXPECT_FALSE(m->ContainUsedSkillCode(10000));
  EXPECT_EQ(m->NumOpenItems(), 1);
  EXPECT_EQ(Profile().GetCostumeID(), 10000);
}

TEST_F(Collection, StoresTheOrderOfOpeningAndReportsEachNewCostumeOnce) {
  const auto m = Load();
  const int64_t opened[] = {10020, 10003, 10035};
  // Counts the starting costume, so the three openings must report 2, 3 and 4.
  int expectedCount = 1;
  for (int64_t id : opened) {
    LastReport() = 0;
    m->AddItem(id);
    EXPECT_EQ(LastReport(), ++expectedCount) << id;
  }
  EXPECT_EQ(Profile().GetOpenCostumeList(), "[10000,10020,10003,10035]");

  // Opening an open costume reports nothing and stores nothing.
  LastReport() = 0;
  Profile().SetOpenCostumeList("[10000,10020,10003,10035] ");  // marks whether the list is rewritten
  m->AddItem(10003);
  m->AddItem(10000);
  EXPECT_EQ(LastReport(), 0);
  EXPECT_EQ(Profile().GetOpenCostumeList(), "[10000,10020,10003,10035] ");
  EXPECT_EQ(m->NumOpenItems(), 4);

  m->AddUsedSkillCode(10035);
  m->AddUsedSkillCode(10016);
  // The repeated code must leave the stored list at two entries, in order of first use.
  m->AddUsedSkillCode(10035);
  EXPECT_EQ(Profile().GetUsedSkillCodes(), "[10035,10016]");
  EXPECT_EQ(LastReport(), 0);  // firing a skill is no achievement

  Profile().SetOpenCostumeList("[10000,10020,10003,10035]");
  const auto reloaded = Load();
  EXPECT_EQ(reloaded->openItems, (std::vector<int64_t>{10000, 10020, 10003, 10035}));
  EXPECT_EQ(reloaded->usedSkillColdes, (std::vector<int64_t>{10035, 10016}));
}

TEST_F(Collection, StoredListThatIsNoArrayOfIntegersFallsBackToTheDefault) {
  // In turn: an object, a string element, a fraction, text that is no JSON, and a bare integer
  // outside an array. One bad element rejects the whole list; the empty used-skill list proves it,
  // since a kept 10000 would look just like the default among the open items.
  const char* stored[] = {"{\"a\":1}", "[10000,\"10001\"]", "[10000,1.5]", "not json", "10001"};
  for (const char* text : stored) {
    SCOPED_TRACE(text);
    Profile().SetOpenCostumeList(text);
    Profile().SetUsedSkillCodes(text);
    const auto m = Load();
    EXPECT_EQ(m->openItems, (std::vector<int64_t>{10000}));
    EXPECT_TRUE(m->usedSkillColdes.empty());
  }
}

TEST_F(Collection, NewCostumeHintNeedsALockedScoreCostumeWithinReach) {
  const auto& list = CostumeInfoParser::Instance().infoList;
  // Yields a reference into the table, which the cases hold on to. A missing type fails the test
  // but still returns the first row, so the table must not be empty.
  const auto first = [&](CostumeInfo::TYPE type) -> const CostumeInfo& {
    for (const CostumeInfo& c : list)
      if (c.type == type) return c;
    ADD_FAILURE() << "the table has no costume of type " << type;
    return list.front();
  };
  struct Case {
    const char* what;
    const CostumeInfo& locked;
    int bestScoreOffset, totalScoreOffset;  // relative to the locked costume's typeValue
    bool expected;
  };
  const CostumeInfo& best = first(CostumeInfo::BEST_SCORE);
  const CostumeInfo& total = first(CostumeInfo::TOTAL_SCORE);
  const CostumeInfo& rubi = first(CostumeInfo::RUBI);
  const Case cases[] = {
      {"best score equal to the threshold", best, 0, -1'000'000, true},
      {"best score one short", best, -1, -1'000'000, false},
      {"best-score costume ignores the total", best, -1, 1'000'000, false},
      {"total score equal to the threshold", total, -1'000'000, 0, true},
      {"total score one short", total, 1'000'000, -1, false},
      {"ruby costume never counts", rubi, 1'000'000, 1'000'000, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Initialize is not called, so the list holds just what the loop pushes.
    ItemManager m;  // everything open but the one costume
    for (const CostumeInfo& info : list)
      if (info.id != c.locked.id) m.openItems.push_back(info.id);
    // Negative targets are clamped to 0: a typeValue of 500 with offset -1'000'000 gives a score
    // of 0.
    Profile().SetBestScore(std::max(0, c.locked.typeValue + c.bestScoreOffset));
    // The total can only be added to here, so the difference from the current total is passed; it
    // is negative when the previous case left a higher one.
    Profile().AddTotalScore(std::max(0, c.locked.typeValue + c.totalScoreOffset) - Profile().GetTotalScore());
    EXPECT_EQ(m.DiscoverNewCostume(), c.expected);
    m.openItems.push_back(c.locked.id);
    EXPECT_FALSE(m.DiscoverNewCostume());  // an open costume is no news
  }
}

}  // namespace
