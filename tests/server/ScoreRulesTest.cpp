// The rules a submission's texts follow: the player's name and the daily challenge's days and seeds.
#include <gtest/gtest.h>

#include "DailySeed.h"
#include "PlayerName.h"

namespace zorblast::server {
namespace {

TEST(PlayerName, TakesShortNamesOfLettersDigitsAndHangulOnly) {
  for (const char* fine : {"Al", "Bob_2", "a.b-c", "Jo Ann", "\xEA\xB0\x80\xEB\x82\x98", "twelve chars"}) {
    EXPECT_EQ(PlayerName::Fault(fine), std::nullopt) << fine;
  }
  struct Case {
    std::string name;
    const char* fault;
  };
  const std::vector<Case> refused = {
      {"", "2 to 12"},
      {"A", "2 to 12"},
      {"thirteen char", "2 to 12"},
      {std::string(4000, 'a'), "2 to 12"},
      {" Al", "no space at its ends"},
      {"Al ", "no space at its ends"},
      {"A  l", "no two in a row"},
      {"<b>", "only letters"},
      {"a\tb", "only letters"},
      {"ab\xC3", "only letters"},              // cut short
      {"a\xC0\xAF", "only letters"},           // overlong '/'
      {"a\xED\xA0\x80", "only letters"},       // a surrogate
      {"\xD0\x90l", "only letters"},           // Cyrillic A, a look-alike
      {"a\xE2\x80\xAE" "b", "only letters"},   // right-to-left override
  };
  for (const Case& c : refused) {
    const auto fault = PlayerName::Fault(c.name);
    ASSERT_TRUE(fault) << c.name;
    EXPECT_NE(fault->find(c.fault), std::string::npos) << c.name << ": " << *fault;
  }
}

TEST(DailySeed, DaysAreRealUtcDaysAndEachHasItsOwnKeyedSeed) {
  EXPECT_EQ(DailySeed::Day(0), "1970-01-01");
  EXPECT_EQ(DailySeed::Day(1'799'107'199), "2027-01-04");  // the last second of that UTC day
  for (const char* day : {"2027-01-04", "2028-02-29"}) EXPECT_TRUE(DailySeed::IsDay(day)) << day;
  for (const char* day : {"2027-02-29", "2027-13-01", "2027-1-04", "2027-01-04x", "27-01-2027", "0000-01-01", ""})
    EXPECT_FALSE(DailySeed::IsDay(day)) << day;
  const uint64_t seed = DailySeed::Of("key", "2027-01-04");
  EXPECT_EQ(DailySeed::Of("key", "2027-01-04"), seed);
  EXPECT_NE(DailySeed::Of("key", "2027-01-05"), seed);
  EXPECT_NE(DailySeed::Of("other", "2027-01-04"), seed);
  EXPECT_GT(seed, 0u);
  EXPECT_LE(seed, 0x7fffffffu);
}

}  // namespace
}  // namespace zorblast::server
