// The profile's keys, defaults and side effects.
#include "data/GameProperty.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <limits>
#include <vector>

#include "ProfileFixture.h"
#include "data/EncryptedPlayerPrefs.h"
#include "platform/core/Trace.h"
#include "platform/store/Resources.h"

namespace {
using Kelvaran::EncryptedPlayerPrefs;
using Kelvaran::GameProperty;
using engine::PlayerPrefs;

// Runs the profile object against a preference store and compares what a getter returns with what
// the store holds under the key's text, and for some settings with the trace lines or hooks that a
// write sets off. The tests share the one GameProperty instance, so a test that installs hooks or
// a trace listener also removes them. Tables of member pointers or lambdas drive most checks, and
// the failure message names the key or case. Later steps often start from what earlier ones
// stored, so their order matters.
class GamePropertyTest : public ProfileTest {
 protected:
  GameProperty& gp = GameProperty::Instance();
};

std::string Text(int v) { return std::to_string(v); }
// Needed beside the int overload: without it a bool would be promoted to int and read as "1"
// instead of "true".
std::string Text(bool v) { return v ? "true" : "false"; }
// std::to_string prints six decimals, so 0.0 becomes "0.000000"; the expected column goes through
// the same function and need not spell that out.
std::string Text(double v) { return std::to_string(v); }

// Nothing is written before the reads, so each getter has to answer from its own default.
TEST_F(GamePropertyTest, FreshProfileReadsTheDefaults) {
  const struct {
    // Only labels a failure; the getter alone decides which entry is read.
    const char* key;
    std::function<std::string(GameProperty&)> read;
    std::string expected;
  } cases[] = {
      {"costume_id", [](GameProperty& g) { return Text(g.GetCostumeID()); }, "10000"},
      {"open_costume_list", [](GameProperty& g) { return g.GetOpenCostumeList(); }, "[10000]"},
      {"used_skill_codes", [](GameProperty& g) { return g.GetUsedSkillCodes(); }, "[]"},
      {"redeemed_coupons", [](GameProperty& g) { return g.GetRedeemedCoupons(); }, "[]"},
      {"achivements_jsonstring", [](GameProperty& g) { return g.GetAchivementsJsonstring(); }, "[]"},
      {"connect_reward_count", [](GameProperty& g) { return Text(g.GetConnectRewardCount()); }, "200"},
      {"max_attendance_days", [](GameProperty& g) { return Text(g.GetMaxAttendanceDays()); }, "1"},
      {"sound_on", [](GameProperty& g) { return Text(g.GetSoundOn()); }, "true"},
      {"music_on", [](GameProperty& g) { return Text(g.GetMusicOn()); }, "true"},
      {"did_show_tutorial", [](GameProperty& g) { return Text(g.GetDidShowTutorial()); }, "false"},
      {"ban_gpg_login", [](GameProperty& g) { return Text(g.GetBanGPGLogin()); }, "false"},
      {"reduce_motion", [](GameProperty& g) { return Text(g.GetReduceMotion()); }, "false"},
      {"left_handed", [](GameProperty& g) { return Text(g.GetLeftHanded()); }, "false"},
      {"mission_game_rewarded", [](GameProperty& g) { return Text(g.GetMissionGameRewarded()); }, "false"},
      {"mission_enemkill_rewarded", [](GameProperty& g) { return Text(g.GetMissionEnemykillRewarded()); }, "false"},
      {"mission_skill_rewarded", [](GameProperty& g) { return Text(g.GetMissionSkillRewarded()); }, "false"},
      {"language_code", [](GameProperty& g) { return g.GetLanguageCode(); }, ""},
      {"json_game_config", [](GameProperty& g) { return g.GetJsonGameConfig(); }, ""},
      {"attendance_start_timestamp", [](GameProperty& g) { return Text(g.GetAttendanceStartTimestamp()); }, Text(0.0)},
      {"mission_start_timestamp", [](GameProperty& g) { return Text(g.GetMissionStartTimestamp()); }, Text(0.0)},
  };
  for (const auto& c : cases) EXPECT_EQ(c.read(gp), c.expected) << c.key;
  // Every count, level, index and score starts at 0.
  const std::function<int(GameProperty&)> counts[] = {
      &GameProperty::GetWaveVersion, &GameProperty::GetRubi, &GameProperty::GetBestScore,
      &GameProperty::GetTotalScore, &GameProperty::GetGamePlayCount, &GameProperty::GetRanking,
      &GameProperty::GetUpgradeAttackSpeed, &GameProperty::GetUpgradeDex, &GameProperty::GetUpgradeRage,
      &GameProperty::GetAttendanceDays, &GameProperty::GetMissionGameCount, &GameProperty::GetMissionEnemykillCount,
      &GameProperty::GetMissionSkillCount, &GameProperty::GetMissionGameInfoIndex,
      &GameProperty::GetMissionEnemykillInfoIndex, &GameProperty::GetMissionSkillInfoIndex,
      &GameProperty::GetNumAdsMission, &GameProperty::GetSessionCount, &GameProperty::GetNumRatePopup};
  // These rows carry no key, so the message gives the zero-based place in the array: "count #1" is
  // GetRubi.
  for (size_t i = 0; i < std::size(counts); ++i) EXPECT_EQ(counts[i](gp), 0) << "count #" << i;
}

// Each setter writes its own key and only that one: distinct values go in, and each comes back out of
// its getter and from the preference store under the key's text.
TEST_F(GamePropertyTest, EachAccessorPairOwnsItsKey) {
  // Member pointers let one loop drive every row through the same object.
  struct IntKey {
    std::string_view key;
    void (GameProperty::*set)(int);
    int (GameProperty::*get)();
  };
  // Row order is part of the test. Row i stores i + 1, so attendance_days at index 10 stores 11
  // and lifts the maximum to 11, then max_attendance_days at index 11 stores 12. Swapped, the
  // maximum would store 11 and then be lifted to 12, and its read-back would fail.
  const IntKey ints[] = {
      {"wave_version", &GameProperty::SetWaveVersion, &GameProperty::GetWaveVersion},
      {"rubi", &GameProperty::SetRubi, &GameProperty::GetRubi},
      {"best_score", &GameProperty::SetBestScore, &GameProperty::GetBestScore},
      {"costume_id", &GameProperty::SetCostumeID, &GameProperty::GetCostumeID},
      {"game_count", &GameProperty::SetGamePlayCount, &GameProperty::GetGamePlayCount},
      {"connect_reward_count", &GameProperty::SetConnectRewardCount, &GameProperty::GetConnectRewardCount},
      {"ranking", &GameProperty::SetRanking, &GameProperty::GetRanking},
      {"upgrade_attackspeed", &GameProperty::SetUpgradeAttackSpeed, &GameProperty::GetUpgradeAttackSpeed},
      {"upgrade_dex", &GameProperty::SetUpgradeDex, &GameProperty::GetUpgradeDex},
      {"upgrade_rage", &GameProperty::SetUpgradeRage, &GameProperty::GetUpgradeRage},
      {"attendance_days", &GameProperty::SetAttendanceDays, &GameProperty::GetAttendanceDays},
      {"max_attendance_days", &GameProperty::SetMaxAttendanceDays, &GameProperty::GetMaxAttendanceDays},
      {"mission_game_count", &GameProperty::SetMissionGameCount, &GameProperty::GetMissionGameCount},
      {"mission_enemykill_count", &GameProperty::SetMissionEnemykillCount, &GameProperty::GetMissionEnemykillCount},
      {"mission_skill_count", &GameProperty::SetMissionSkillCount, &GameProperty::GetMissionSkillCount},
      {"mission_gameinfo_index", &GameProperty::SetMissionGameInfoIndex, &GameProperty::GetMissionGameInfoIndex},
      {"mission_enemykillinfo_index", &GameProperty::SetMissionEnemykillInfoIndex,
       &GameProperty::GetMissionEnemykillInfoIndex},
      {"mission_skillinfo_index", &GameProperty::SetMissionSkillInfoIndex, &GameProperty::GetMissionSkillInfoIndex},
      {"num_rate_popup", &GameProperty::SetNumRatePopup, &GameProperty::GetNumRatePopup},
  };
  // Small distinct values, below the connection reward ceiling; the maximum attendance is written after
  // the attendance, which raises it, and with a larger value.
  for (size_t i = 0; i < std::size(ints); ++i) (gp.*ints[i].set)(static_cast<int>(i) + 1);
  // Reading starts only after the last write. If two rows shared a key, the earlier one would come
  // back with the later one's number.
  for (size_t i = 0; i < std::size(ints); ++i) {
    EXPECT_EQ((gp.*ints[i].get)(), static_cast<int>(i) + 1) << ints[i].key;
    // The fallback -1 lies outside the written range of 1 to 19, so a missing key cannot pass for
    // a stored value.
    EXPECT_EQ(PlayerPrefs::GetInt(ints[i].key, -1), static_cast<int>(i) + 1) << ints[i].key;
  }

  // Two values cannot tell nine flags apart as distinct numbers do, so this group is checked by
  // which keys exist after each write.
  struct BoolKey {
    std::string_view key;
    void (GameProperty::*set)(bool);
    bool (GameProperty::*get)();
  };
  const BoolKey bools[] = {
      {"sound_on", &GameProperty::SetSoundOn, &GameProperty::GetSoundOn},
      {"music_on", &GameProperty::SetMusicOn, &GameProperty::GetMusicOn},
      {"did_show_tutorial", &GameProperty::SetDidShowTutorial, &GameProperty::GetDidShowTutorial},
      {"mission_game_rewarded", &GameProperty::SetMissionGameRewarded, &GameProperty::GetMissionGameRewarded},
      {"mission_enemkill_rewarded", &GameProperty::SetMissionEnemykillRewarded, &GameProperty::GetMissionEnemykillRewarded},
      {"mission_skill_rewarded", &GameProperty::SetMissionSkillRewarded, &GameProperty::GetMissionSkillRewarded},
      {"ban_gpg_login", &GameProperty::SetBanGPGLogin, &GameProperty::GetBanGPGLogin},
      {"reduce_motion", &GameProperty::SetReduceMotion, &GameProperty::GetReduceMotion},
      {"left_handed", &GameProperty::SetLeftHanded, &GameProperty::GetLeftHanded},
  };
  // Each flag flipped away from its default, one at a time, leaves the others alone.
  for (const auto& b : bools) {
    // Storing the default again would prove nothing, since the getter would give the same answer
    // with or without the write.
    const bool flipped = !(gp.*b.get)();
    (gp.*b.set)(flipped);
    for (const auto& other : bools) {
      // Flags before this one are written already, those after it not yet.
      if (&other == &b) continue;
      // Both pointers point into the same array, so comparing them gives table order. With
      // music_on as the current row, sound_on must already have a key and did_show_tutorial must
      // not; a setter that wrote a later flag's key would make both sides true and fail.
      EXPECT_NE(PlayerPrefs::HasKey(other.key), &other > &b) << b.key << " wrote " << other.key;
    }
    EXPECT_EQ((gp.*b.get)(), flipped) << b.key;
    EXPECT_EQ(PlayerPrefs::GetInt(b.key, -1), flipped ? 1 : 0) << b.key;
  }

  struct TextKey {
    std::string_view key;
    void (GameProperty::*set)(std::string_view);
    std::string (GameProperty::*get)();
  };
  // The values written to these rows are plain words even where the setting normally holds JSON,
  // so the pairs must hand text through unparsed.
  const TextKey texts[] = {
      {"wave_pattern", &GameProperty::SetWavePattern, &GameProperty::GetWavePattern},
      {"open_costume_list", &GameProperty::SetOpenCostumeList, &GameProperty::GetOpenCostumeList},
      {"used_skill_codes", &GameProperty::SetUsedSkillCodes, &GameProperty::GetUsedSkillCodes},
      {"language_code", &GameProperty::SetLanguageCode, &GameProperty::GetLanguageCode},
      {"achivements_jsonstring", &GameProperty::SetAchivementsJsonstring, &GameProperty::GetAchivementsJsonstring},
      {"json_game_config", &GameProperty::SaveJsonGameConfig, &GameProperty::GetJsonGameConfig},
      {"install_id", &GameProperty::SetInstallID, &GameProperty::GetInstallID},
      {"pending_coupon", &GameProperty::SetPendingCoupon, &GameProperty::GetPendingCoupon},
      {"redeemed_coupons", &GameProperty::SetRedeemedCoupons, &GameProperty::GetRedeemedCoupons},
  };
  // Each text contains its own key, so a value that lands under the wrong key names the setter it
  // came from.
  for (const auto& t : texts) (gp.*t.set)("value of " + std::string(t.key));
  for (const auto& t : texts) {
    EXPECT_EQ((gp.*t.get)(), "value of " + std::string(t.key));
    EXPECT_EQ(PlayerPrefs::GetString(t.key), "value of " + std::string(t.key));
  }
}

TEST_F(GamePropertyTest, ReadModifyWriteOperations) {
  gp.AddRubi(100, "drop");
  gp.AddRubi(-30, "retry");
  EXPECT_EQ(gp.GetRubi(), 70);
  gp.AddTotalScore(15);
  gp.AddTotalScore(5);
  EXPECT_EQ(gp.GetTotalScore(), 20);
  gp.AddGamePlayCount();
  gp.AddGamePlayCount();
  EXPECT_EQ(gp.GetGamePlayCount(), 2);
  gp.AddSessionCount();
  EXPECT_EQ(gp.GetSessionCount(), 1);
  // The addition returns the count after it, here 1 because the fresh profile starts at 0.
  EXPECT_EQ(gp.AddNumAdsMission(), 1);
  EXPECT_EQ(gp.AddNumAdsMission(), 2);
  EXPECT_EQ(gp.GetNumAdsMission(), 2);
}

// Each "rubi" trace line with the balance the profile held when it was written.
struct RubiLine {
  nlohmann::json line;
  // Read through GetRubi inside the listener, so it is the balance a reader gets at that moment,
  // independent of the one the line itself reports.
  int stored;
};
// A function-local static that the listener can reach without capturing anything. It outlives each
// step, so a step empties it before the change it examines.
std::vector<RubiLine>& RubiLines() {
  static std::vector<RubiLine> lines;
  return lines;
}

TEST_F(GamePropertyTest, RubiesStayWithinZeroAndIntMaxAndEveryChangeIsTracedOnceStored) {
  constexpr int kMax = std::numeric_limits<int>::max();
  constexpr int kMin = std::numeric_limits<int>::min();
  const struct {
    int start;
    int delta;
    const char* reason;
    int balance;
  } cases[] = {
      {0, 5, "drop", 5},
      {kMax - 2, 5, "drop", kMax},  // would wrap negative
      {kMax - 1, 1, "free_drop", kMax},
      {kMax, 1, "drop", kMax},  // no change, no line
      {10, kMax, "drop", kMax},
      {70, -50, "retry", 20},
      {30, -50, "retry", 0},
      {0, -1, "retry", 0},
      {100, kMin, "retry", 0},
  };
  // The listener calls back into GameProperty while the rubi change is still being carried out;
  // that is how the test sees whether the write came before the line.
  engine::Trace::SetListener([](const nlohmann::json& line) {
    if (line.value("event", "") == "rubi") RubiLines().push_back({line, GameProperty::Instance().GetRubi()});
  });
  for (const auto& c : cases) {
    gp.SetRubi(c.start);
    // SetRubi traces its own change, so the set-up line has to go before the addition is examined.
    RubiLines().clear();
    gp.AddRubi(c.delta, c.reason);
    EXPECT_EQ(gp.GetRubi(), c.balance) << c.start << " + " << c.delta;
    // Covers the rows already at a limit, such as 0 with -1: the clamp leaves the balance as it
    // was, and no line may appear.
    if (c.balance == c.start) {
      EXPECT_TRUE(RubiLines().empty()) << c.start << " + " << c.delta;
      continue;
    }
    // Must stop the test on failure, because the next line indexes the first entry.
    ASSERT_EQ(RubiLines().size(), 1u) << c.start << " + " << c.delta;
    const auto& [line, stored] = RubiLines()[0];
    // The line reports the change really made, not the one asked for: 30 with -50 ends at 0 and
    // gives -30, and kMax - 2 with 5 gives 2.
    EXPECT_EQ(line["delta"], static_cast<long long>(c.balance) - c.start) << c.start << " + " << c.delta;
    EXPECT_EQ(line["balance"], c.balance);
    EXPECT_EQ(line["reason"], c.reason);
    EXPECT_EQ(stored, c.balance) << "the line follows the write";
  }
  // An absolute balance is traced too, and never stored below 0.
  RubiLines().clear();
  // The last table row left the balance at 0, so -5 clamps to an unchanged value and adds no line.
  // The single line counted below therefore belongs to SetRubi(40).
  gp.SetRubi(-5);
  EXPECT_EQ(gp.GetRubi(), 0);
  gp.SetRubi(40);
  ASSERT_EQ(RubiLines().size(), 1u);
  EXPECT_EQ(RubiLines()[0].line["delta"], 40);
  EXPECT_EQ(RubiLines()[0].line["reason"], "set");
  // Paid inside a purchase's transaction: the line waits for the commit of the whole purchase.
  RubiLines().clear();
  {
    // The block is the transaction: while the batch lives the line is held back, and leaving the
    // block releases it with the balance 40 - 30 = 10.
    engine::PlayerPrefs::Batch purchase;
    gp.AddRubi(-30, "costume_unlock");
    gp.SetCostumeID(10003);
    EXPECT_TRUE(RubiLines().empty()) << "traced before the purchase was committed";
  }
  ASSERT_EQ(RubiLines().size(), 1u);
  EXPECT_EQ(RubiLines()[0].line["balance"], 10);
  engine::Trace::SetListener(nullptr);
}

// The ceiling equals the default and holds on both paths: the setter turns 500 into 200, and the
// addition turns 199 + 10 into 200.
TEST_F(GamePropertyTest, ConnectRewardIsClampedToTheCeiling) {
  // No entry exists yet, so the addition has to start from 200; starting from 0 would give -1.
  gp.AddConnectRewardCount(-1);
  EXPECT_EQ(gp.GetConnectRewardCount(), 199) << "from the default 200";
  gp.SetConnectRewardCount(500);
  EXPECT_EQ(gp.GetConnectRewardCount(), 200);
  gp.AddConnectRewardCount(-1);
  EXPECT_EQ(gp.GetConnectRewardCount(), 199);
  gp.AddConnectRewardCount(10);
  EXPECT_EQ(gp.GetConnectRewardCount(), 200);
}

// One setter keeps two entries in step. Setting 3 lifts the maximum from its default 1 to 3, while
// setting 0 lowers only the days.
TEST_F(GamePropertyTest, AttendanceDaysRaiseTheirMaximum) {
  gp.SetAttendanceDays(3);
  EXPECT_EQ(gp.GetAttendanceDays(), 3);
  EXPECT_EQ(gp.GetMaxAttendanceDays(), 3);
  gp.SetAttendanceDays(0);
  EXPECT_EQ(gp.GetAttendanceDays(), 0);
  EXPECT_EQ(gp.GetMaxAttendanceDays(), 3);
}

TEST_F(GamePropertyTest, TimestampsAreStoredAsFifteenDigitTexts) {
  const struct {
    double value;
    const char* stored;
    // Kept apart from the written value because the text form loses digits: 1234567890.123456789
    // has ten digits before the point, which leaves five after it, and 0.1 + 0.2 comes back as
    // exactly 0.3.
    double readBack;
  } cases[] = {
      {1700000000.5, "1700000000.5", 1700000000.5},
      {1234567890.123456789, "1234567890.12346", 1234567890.12346},
      {0.1 + 0.2, "0.3", 0.3},
      {0, "0", 0},
      {-86400, "-86400", -86400},
  };
  for (const auto& c : cases) {
    gp.SetAttendanceStartTimestamp(c.value);
    gp.SetMissionStartTimestamp(c.value);
    EXPECT_EQ(PlayerPrefs::GetString("attendance_start_timestamp"), c.stored);
    EXPECT_EQ(PlayerPrefs::GetString("mission_start_timestamp"), c.stored);
    // Exact comparison works here, since parsing the stored text gives the same double as the
    // literal in the table.
    EXPECT_EQ(gp.GetAttendanceStartTimestamp(), c.readBack) << c.stored;
    EXPECT_EQ(gp.GetMissionStartTimestamp(), c.readBack) << c.stored;
  }
  // An empty stored text, and one whose check fails, read as 0.
  EncryptedPlayerPrefs::SetString("attendance_start_timestamp", "");
  // This entry was written with a matching check, so the empty text itself reaches the conversion
  // and has to give 0.
  EXPECT_EQ(gp.GetAttendanceStartTimestamp(), 0);
  PlayerPrefs::SetString("mission_start_timestamp", "99");
  // The plain store call left the check entries of the last table row, "-86400", in place, so 99
  // does not match them.
  EXPECT_EQ(gp.GetMissionStartTimestamp(), 0);
}

TEST_F(GamePropertyTest, SettersCallTheirRefreshHooksAfterTheWrite) {
  int rubiRefreshes = 0, voiceRefreshes = 0, rubiSeen = -1;
  // Starts as true so that the final false can only have come from the hook reading the new value.
  bool soundSeen = true;
  // Reading the balance inside the hook shows that the write is finished by then; a hook called
  // too early would see the old number.
  gp.refreshRubiText = [&] {
    ++rubiRefreshes;
    rubiSeen = gp.GetRubi();
  };
  gp.refreshVoiceAudioSource = [&] {
    ++voiceRefreshes;
    soundSeen = gp.GetSoundOn();
  };
  gp.SetRubi(10);
  gp.AddRubi(5, "drop");
  gp.SetSoundOn(false);
  gp.SetMusicOn(false);
  gp.SetBestScore(3);
  // The hooks hold references to this test's locals while the GameProperty instance lives on, so
  // they must be removed before the test returns.
  gp.refreshRubiText = nullptr;
  gp.refreshVoiceAudioSource = nullptr;
  EXPECT_EQ(rubiRefreshes, 2);
  EXPECT_EQ(rubiSeen, 15);
  // Only SetSoundOn triggers this hook; the music and best score setters called after it must not.
  EXPECT_EQ(voiceRefreshes, 1);
  EXPECT_FALSE(soundSeen);
  gp.SetRubi(1);  // without hooks installed nothing is called
}

TEST_F(GamePropertyTest, FlushingSettersReachTheDatabaseFileAtOnce) {
  const std::string db = folder / "profile.db";
  const std::string copy = folder / "copy.db";
  const struct {
    std::function<void()> set;
    std::function<bool()> stored;
  } cases[] = {{[&] { gp.SetBanGPGLogin(true); }, [&] { return gp.GetBanGPGLogin(); }},
               {[&] { gp.SetNumRatePopup(2); }, [&] { return gp.GetNumRatePopup() == 2; }}};
  for (const auto& c : cases) {
    // Needed on each pass, because the previous one ended with the copy open.
    engine::PlayerPrefs::Open(db);
    // An ordinary write made ahead of the flushing one. The copy must hold it too, so the flush
    // has to carry earlier writes along with the setter's own.
    gp.SetRubi(1);
    c.set();
    // The database file alone, without its WAL, holds the value when the setter returns.
    std::filesystem::copy_file(db, copy, std::filesystem::copy_options::overwrite_existing);
    // The getters follow whichever profile is open, so from here on they read the copied file and
    // not the one just written.
    engine::PlayerPrefs::Open(copy);
    EXPECT_TRUE(c.stored());
    EXPECT_EQ(gp.GetRubi(), 1);
  }
}

TEST_F(GamePropertyTest, WavePatternFallsBackToThePackedWaveInfo) {
  const auto packed = engine::Resources::LoadText("waveInfo");
  // Stops the test if the packed text is missing, since it is dereferenced below.
  ASSERT_TRUE(packed);
  EXPECT_EQ(gp.GetWavePattern(), *packed);
  gp.SetWavePattern("{\"levels\": [1]}");
  EXPECT_EQ(gp.GetWavePattern(), "{\"levels\": [1]}");
  // An empty pattern counts as none, so storing it brings the packed text back.
  gp.SetWavePattern("");
  EXPECT_EQ(gp.GetWavePattern(), *packed);
}

TEST_F(GamePropertyTest, InitializeInstallsTheBuildKeyTable) {
  // Taken before this test changes the table, then used again at the end as the expected result.
  const std::vector<std::string> installed = EncryptedPlayerPrefs::keys;
  // Order counts as much as content: a stored position selects a table entry by index, so a
  // reordered table would make existing check entries fail.
  EXPECT_EQ(installed, (std::vector<std::string>{"hT3kWq9B", "Lm4xZr7P", "v2NcY8sD", "Jf6pQe1R", "u5GaK0wM"}));
  EncryptedPlayerPrefs::keys = {"other"};
  // Has to replace the table, not extend it: the single entry set above must be gone afterwards.
  // It also leaves the usual table in place for later tests.
  gp.Initialize();
  EXPECT_EQ(EncryptedPlayerPrefs::keys, installed);
}

}  // namespace
