// The upgrade tracks as shipped and the level the profile selects on each.
#include <gtest/gtest.h>

#include "costumes/ProfileFixture.h"
#include "data/CsvTable.h"
#include "data/GameProperty.h"
#include "data/TableError.h"
#include "progression/UpgradeInfoParser.h"

namespace {
using namespace Kelvaran;

// Checks the three upgrade tracks of the shipped table, how Read treats small hand-written tables,
// and which entry a stored level selects. StoreLevel() writes the level into the profile and the
// parser's lookups read it from there, so a test stores first and asks afterwards. Read is tried
// on parsers local to the test, which leaves the shared instance with the shipped table.
class UpgradeTracks : public zorblast_test::ProfileFixture {
 protected:
  // Maps a track's code to its setter in the profile; a code that belongs to no track stores
  // nothing.
  static void StoreLevel(int type, int level) {
    GameProperty& p = GameProperty::Instance();
    if (type == UpgradeInfo::ATTACK_SPEED) p.SetUpgradeAttackSpeed(level);
    if (type == UpgradeInfo::DEX) p.SetUpgradeDex(level);
    if (type == UpgradeInfo::RAGE) p.SetUpgradeRage(level);
  }
};

constexpr int kTracks[] = {UpgradeInfo::ATTACK_SPEED, UpgradeInfo::DEX, UpgradeInfo::RAGE};

TEST_F(UpgradeTracks, ShippedTracksStartAtTheBaseAndGrowInOrder) {
  const auto& parser = UpgradeInfoParser::Instance();
  for (int type : kTracks) {
    SCOPED_TRACE(type);
    const auto& track = parser.GetInfosByType(type);
    ASSERT_GE(track.size(), 8u);
    ASSERT_LE(track.size(), 10u);
    EXPECT_EQ(track[0].diamond, 0);
    EXPECT_FLOAT_EQ(track[0].affectValue, 1.0f);
    for (size_t lv = 0; lv < track.size(); ++lv) {
      EXPECT_EQ(track[lv].code, type);
      // An entry's level equals its position, which is what allows a level to be used as an index
      // into the track.
      EXPECT_EQ(track[lv].lv, static_cast<int>(lv));
      EXPECT_EQ(track[lv].nameKey, track[0].nameKey);
      if (lv > 0) {
        EXPECT_GT(track[lv].diamond, track[lv - 1].diamond);
        EXPECT_GT(track[lv].affectValue, track[lv - 1].affectValue);
      }
    }
  }
  // The top rage level about doubles the base, anywhere from 1.75 to 2.25, while the other two
  // tracks have to stay below 2.
  EXPECT_NEAR(parser.rageInfos.back().affectValue, 2.0f, 0.25f);
  EXPECT_LT(parser.attackSpeedInfos.back().affectValue, 2.0f);
  EXPECT_LT(parser.dexInfos.back().affectValue, 2.0f);
  // A code without a track gives an empty list and no error.
  EXPECT_TRUE(parser.GetInfosByType(10004).empty());
}

TEST_F(UpgradeTracks, ReadKeepsTableOrderAndDropsOtherCodes) {
  UpgradeInfoParser parser;
  parser.Read(CsvTable("upgradeInfo",
                       "nameKey,code,gold,diamond,constraintScore,lv,affectValue\n"
                       "rage,10003,0,0,0,0,1.0\n"
                       "speed,10001,0,0,0,0,1\n"
                       "other,10009,0,5,0,0,3.5\n"
                       "rage,10003,7,40,9,1, 1.25"));
  // The two rage rows stand apart in the table and still come out in its order. The row with code
  // 10009 lands in none of the lists, and the blank before 1.25 is accepted.
  ASSERT_EQ(parser.rageInfos.size(), 2u);
  EXPECT_FLOAT_EQ(parser.rageInfos[1].affectValue, 1.25f);
  EXPECT_EQ(parser.rageInfos[1].gold, 7);
  EXPECT_EQ(parser.rageInfos[1].diamond, 40);
  EXPECT_EQ(parser.rageInfos[1].constraintScore, 9);
  EXPECT_EQ(parser.attackSpeedInfos.size(), 1u);
  EXPECT_TRUE(parser.dexInfos.empty());

  // The value is put in quotes, so the comma in 1,5 does not split it into two columns and it is
  // refused as a number. An empty cell and an exponent without digits are refused as well.
  for (const char* bad : {"1,5", "x", "", "1.5e"}) {
    SCOPED_TRACE(bad);
    UpgradeInfoParser p;
    EXPECT_THROW(
        p.Read(CsvTable("upgradeInfo",
                        std::string("nameKey,code,gold,diamond,constraintScore,lv,affectValue\nrage,10003,0,0,0,0,\"") +
                            bad + "\"")),
        TableError);
  }
}

TEST_F(UpgradeTracks, CurrentLevelIsTheStoredOneClampedToTheTrack) {
  const auto& parser = UpgradeInfoParser::Instance();
  for (int type : kTracks) {
    const auto& track = parser.GetInfosByType(type);
    const int top = static_cast<int>(track.size()) - 1;
    // Here current is a position in the track. With a top of 8, a stored 12 selects 8 and has no
    // next level, while a stored -2 selects 0 and has level 1 next.
    struct Case {
      int stored, current;
      bool hasNext;
    };
    // Ends at 3, so the next track is read while this one holds another level.
    const Case cases[] = {{0, 0, true}, {top, top, false}, {top + 4, top, false}, {-2, 0, true}, {3, 3, true}};
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << "track " << type << ", stored level " << c.stored);
      StoreLevel(type, c.stored);
      // Compares addresses and not values, so the parser must hand out its own entry and not a
      // copy.
      EXPECT_EQ(parser.GetCurrentUpgradeInfoBytype(type), &track[static_cast<size_t>(c.current)]);
      const UpgradeInfo* next = parser.GetNextUpgradeInfoBytype(type);
      EXPECT_EQ(next, c.hasNext ? &track[static_cast<size_t>(c.current + 1)] : nullptr);
    }
  }
  // An unknown code has no current entry, yet its level reads as 0.
  EXPECT_EQ(parser.GetCurrentUpgradeInfoBytype(10004), nullptr);
  EXPECT_EQ(parser.GetUpgradeLevel(10004), 0);
}

}  // namespace
