// The check entries beside every value: their exact digest, the random table position, and every way a
// hand-edited profile falls back to the caller's default.
#include "data/EncryptedPlayerPrefs.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <functional>
#include <set>

#include "ProfileFixture.h"
#include "data/GameProperty.h"
#include "platform/core/Random.h"

namespace {
using Kelvaran::EncryptedPlayerPrefs;
using engine::PlayerPrefs;

class EncryptedPlayerPrefsTest : public ProfileTest {};

// Runs SQL on a connection of its own to the profile file, as another process would.
void FromAnotherConnection(const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2(PlayerPrefs::path().c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
  sqlite3_busy_timeout(db, 5000);
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

// Digests computed outside this code base, one per table position, e.g.
//   printf '%s' 'int_q7Rm2VxK9cTfW4bLp8Zn_hT3kWq9B_5' | md5sum
TEST_F(EncryptedPlayerPrefsTest, CheckValueIsTheMd5OfTypePrivateKeyTableKeyAndValue) {
  const struct {
    std::function<void()> write;
    std::array<const char*, 5> digests;
  } cases[] = {
      {[] { EncryptedPlayerPrefs::SetInt("k", 5); },
       {"86cb6be7790d029e42cc7e33f59ff38d", "df5681dafe3ade9ced4414fb789f6127", "ee1404f6c22203a80f693a2f95a872cf",
        "b44f129f259559223c502032359a3b78", "32dece47b9f16beacad3fe6b3e1caf20"}},
      {[] { EncryptedPlayerPrefs::SetInt("k", -42); },
       {"a14c644e2b0737f2f5e09df705c1a680", "13eafc5901cd8dba8cfa2115ef3a872b", "a65bd76a1fa177dd76f42b092eba072f",
        "49a1f12248bb43714249659beb187d4b", "569c3e75500431c15694ec059fd932d8"}},
      {[] { EncryptedPlayerPrefs::SetString("k", "[10000,10035]"); },
       {"18f845e0943f55ef26394d81287ee679", "288db2d1ec44cc535e6bf57335fb8ab6", "6454b22aea54de8faceb6e7331760b33",
        "ebc26e818dad0d6d7ffe757172994df0", "18644db006b582b0ef70ca15c260372b"}},
  };
  for (const auto& c : cases) {
    c.write();
    const int position = PlayerPrefs::GetInt("k_used_key", -1);
    ASSERT_GE(position, 0);
    ASSERT_LT(position, 5);
    EXPECT_EQ(PlayerPrefs::GetString("k_encryption_check"), c.digests[static_cast<size_t>(position)]);
  }
  EXPECT_EQ(PlayerPrefs::GetString("k"), "[10000,10035]") << "the value is stored in the clear";
}

TEST_F(EncryptedPlayerPrefsTest, EveryWritePicksAPositionAmongTheFive) {
  engine::Random::InitState(7);
  std::set<int> positions;
  for (int i = 0; i < 200; ++i) {
    EncryptedPlayerPrefs::SetInt("k", i);
    positions.insert(PlayerPrefs::GetInt("k_used_key", -1));
    ASSERT_EQ(EncryptedPlayerPrefs::GetInt("k", -1), i);
  }
  EXPECT_EQ(positions, (std::set<int>{0, 1, 2, 3, 4}));
}

// A run is played again from its seed: the profile writes made during it must leave the game's draws alone.
TEST_F(EncryptedPlayerPrefsTest, WritesDrawNothingFromTheGamesGenerator) {
  engine::Random::InitState(11);
  const uint64_t untouched = engine::Random::NextBits();
  engine::Random::InitState(11);
  EncryptedPlayerPrefs::SetInt("k", 3);
  EncryptedPlayerPrefs::SetString("s", "text");
  EXPECT_EQ(engine::Random::NextBits(), untouched);
}

TEST_F(EncryptedPlayerPrefsTest, BoolIsStoredAsTheIntegerOneOrZero) {
  EncryptedPlayerPrefs::SetBool("flag", true);
  EXPECT_EQ(PlayerPrefs::GetInt("flag", -1), 1);
  EXPECT_EQ(EncryptedPlayerPrefs::GetInt("flag"), 1);
  EXPECT_TRUE(EncryptedPlayerPrefs::GetBool("flag", false));
  EncryptedPlayerPrefs::SetBool("flag", false);
  EXPECT_EQ(PlayerPrefs::GetInt("flag", -1), 0);
  EXPECT_FALSE(EncryptedPlayerPrefs::GetBool("flag", true));
  // Any non-zero integer with a good check reads as true; an absent key as the default.
  EncryptedPlayerPrefs::SetInt("flag", 2);
  EXPECT_TRUE(EncryptedPlayerPrefs::GetBool("flag", false));
  EXPECT_TRUE(EncryptedPlayerPrefs::GetBool("absent", true));
  EXPECT_FALSE(EncryptedPlayerPrefs::GetBool("absent", false));
}

TEST_F(EncryptedPlayerPrefsTest, TamperedEntriesReadAsTheDefault) {
  const struct {
    const char* what;
    std::function<void()> tamper;
  } cases[] = {
      {"value changed without its check", [] { PlayerPrefs::SetInt("rubi", 9999); }},
      {"check entry deleted", [] { PlayerPrefs::DeleteKey("rubi_encryption_check"); }},
      {"check entry of another value", [] { PlayerPrefs::SetString("rubi_encryption_check", PlayerPrefs::GetString("other_encryption_check")); }},
      {"position past the table", [] { PlayerPrefs::SetInt("rubi_used_key", 5); }},
      {"negative position", [] { PlayerPrefs::SetInt("rubi_used_key", -1); }},
      {"value turned into a text", [] { PlayerPrefs::SetString("rubi", "5"); }},
  };
  for (const auto& c : cases) {
    PlayerPrefs::DeleteAll();
    EncryptedPlayerPrefs::SetInt("rubi", 5);
    EncryptedPlayerPrefs::SetInt("other", 6);
    ASSERT_EQ(EncryptedPlayerPrefs::GetInt("rubi", 7), 5);
    c.tamper();
    EXPECT_EQ(EncryptedPlayerPrefs::GetInt("rubi", 7), 7) << c.what;
    EXPECT_EQ(EncryptedPlayerPrefs::GetInt("other", 7), 6) << c.what;
  }
  EncryptedPlayerPrefs::SetString("name", "kelvaran");
  PlayerPrefs::SetString("name", "kelvaram");
  EXPECT_EQ(EncryptedPlayerPrefs::GetString("name", "fallback"), "fallback");
  EXPECT_EQ(EncryptedPlayerPrefs::GetString("absent"), "");
  EXPECT_EQ(EncryptedPlayerPrefs::GetInt("absent"), 0);
}

// A missing position reads as 0, so a check made with table key 0 and no position entry still passes.
TEST_F(EncryptedPlayerPrefsTest, MissingPositionMeansPositionZero) {
  engine::Random::InitState(1);
  for (int attempt = 0; attempt < 50 && PlayerPrefs::GetInt("k_used_key", -1) != 0; ++attempt)
    EncryptedPlayerPrefs::SetInt("k", 5);
  ASSERT_EQ(PlayerPrefs::GetInt("k_used_key", -1), 0);
  PlayerPrefs::DeleteKey("k_used_key");
  EXPECT_EQ(EncryptedPlayerPrefs::GetInt("k", 7), 5);
}

// What the check does not cover: it ties a value to its type, not to its key nor to a time. An entry's
// three rows copied onto another key read as that key's value, and an entry's older rows put back read
// as they did then (docs/security.md).
TEST_F(EncryptedPlayerPrefsTest, AnEntryCopiedOntoAnotherKeyOrPutBackFromEarlierIsAccepted) {
  Kelvaran::GameProperty& profile = Kelvaran::GameProperty::Instance();
  struct Rows {
    int value, position;
    std::string check;
  };
  const auto rowsOf = [](const std::string& key) {
    return Rows{PlayerPrefs::GetInt(key), PlayerPrefs::GetInt(key + "_used_key"),
                PlayerPrefs::GetString(key + "_encryption_check")};
  };
  const auto put = [](const std::string& key, const Rows& rows) {
    PlayerPrefs::SetInt(key, rows.value);
    PlayerPrefs::SetInt(key + "_used_key", rows.position);
    PlayerPrefs::SetString(key + "_encryption_check", rows.check);
  };
  profile.SetRubi(40);
  const Rows forty = rowsOf("rubi");
  profile.AddTotalScore(250000);
  put("rubi", rowsOf("total_score"));
  EXPECT_EQ(profile.GetRubi(), 250000);

  profile.SetRubi(10);
  put("rubi", forty);
  EXPECT_EQ(profile.GetRubi(), 40);
}

// Rubies earned by two processes on one profile at once: each addition reads, checks and writes the
// value and its check entries in one transaction, so none is lost and the result still checks.
TEST_F(EncryptedPlayerPrefsTest, RubiesAddedFromTwoProcessesAreAllKept) {
  Kelvaran::GameProperty& profile = Kelvaran::GameProperty::Instance();
  profile.SetRubi(1000);
  const std::string file = PlayerPrefs::path();
  PlayerPrefs::Close();
  constexpr int kEach = 200;
  std::vector<pid_t> children;
  for (const int step : {3, -1}) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      PlayerPrefs::Open(file);
      for (int i = 0; i < kEach; ++i) profile.AddRubi(step, "drop");
      PlayerPrefs::Close();
      _exit(0);
    }
    children.push_back(child);
  }
  for (const pid_t child : children) {
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  EXPECT_EQ(EncryptedPlayerPrefs::GetInt("rubi", -1), 1000 + kEach * 3 - kEach);
}

TEST_F(EncryptedPlayerPrefsTest, UpdateIntStartsFromTheDefaultWhenTheCheckFails) {
  EncryptedPlayerPrefs::SetInt("k", 50);
  EXPECT_EQ(EncryptedPlayerPrefs::UpdateInt("k", 7, [](int v) { return v + 1; }), 51);
  PlayerPrefs::SetInt("k", 90);  // edited by hand, check entries left as they were
  EXPECT_EQ(EncryptedPlayerPrefs::UpdateInt("k", 7, [](int v) { return v + 1; }), 8);
  EXPECT_EQ(EncryptedPlayerPrefs::GetInt("k", -1), 8);
}

// Reads are kept in memory once verified; whatever writes to the profile afterwards, by whichever path,
// the next read answers what the stored rows say, and a read that failed its check keeps failing.
TEST_F(EncryptedPlayerPrefsTest, AReadAfterAnyWriteAnswersWhatTheStoredRowsSay) {
  const struct {
    const char* what;
    std::function<void()> write;
    int expected;  // GetInt("k", 7) afterwards
  } cases[] = {
      {"a new value", [] { EncryptedPlayerPrefs::SetInt("k", 12); }, 12},
      {"an update", [] { EncryptedPlayerPrefs::UpdateInt("k", 0, [](int v) { return v * 2; }); }, 10},
      {"the value by hand", [] { PlayerPrefs::SetInt("k", 6); }, 7},
      {"the check deleted", [] { PlayerPrefs::DeleteKey("k_encryption_check"); }, 7},
      {"the position moved",
       [] { PlayerPrefs::SetInt("k_used_key", PlayerPrefs::GetInt("k_used_key") == 0 ? 1 : 0); }, 7},
      {"everything deleted", [] { PlayerPrefs::DeleteAll(); }, 7},
      {"another key's rows copied on by another process",
       [] {
         FromAnotherConnection(
             "UPDATE prefs SET value = (SELECT value FROM prefs WHERE key = 'other') WHERE key = 'k';"
             "UPDATE prefs SET value = (SELECT value FROM prefs WHERE key = 'other_used_key') WHERE key = 'k_used_key';"
             "UPDATE prefs SET value = (SELECT value FROM prefs WHERE key = 'other_encryption_check') "
             "WHERE key = 'k_encryption_check';");
       },
       40},
      {"the value changed by another process",
       [] { FromAnotherConnection("UPDATE prefs SET value = 6 WHERE key = 'k';"); }, 7},
      {"the table keys changed", [] { EncryptedPlayerPrefs::keys = {"a", "b", "c", "d", "e"}; }, 7},
      {"another profile opened", [] {
         const std::string file = PlayerPrefs::path();
         PlayerPrefs::Open(file + ".other");
       }, 7},
  };
  const std::vector<std::string> table = EncryptedPlayerPrefs::keys;
  for (const auto& c : cases) {
    PlayerPrefs::Open(folder.path() + "/profile.db");
    EncryptedPlayerPrefs::keys = table;
    PlayerPrefs::DeleteAll();
    EncryptedPlayerPrefs::SetInt("k", 5);
    EncryptedPlayerPrefs::SetInt("other", 40);
    ASSERT_EQ(EncryptedPlayerPrefs::GetInt("k", 7), 5) << c.what;
    ASSERT_EQ(EncryptedPlayerPrefs::GetInt("k", 7), 5) << c.what;
    c.write();
    EXPECT_EQ(EncryptedPlayerPrefs::GetInt("k", 7), c.expected) << c.what;
    EXPECT_EQ(EncryptedPlayerPrefs::GetInt("k", 7), c.expected) << c.what << ", read again";
  }
  EncryptedPlayerPrefs::keys = table;
  PlayerPrefs::Open(folder.path() + "/profile.db");

  // A failed check is remembered as a failure, not as the default it answered.
  PlayerPrefs::SetInt("k", 6);
  EXPECT_EQ(EncryptedPlayerPrefs::GetInt("k", 7), 7);
  EXPECT_EQ(EncryptedPlayerPrefs::GetInt("k", 8), 8);
  // The table changed back and forth: the kept verdict follows it.
  EncryptedPlayerPrefs::SetInt("k", 3);
  ASSERT_EQ(EncryptedPlayerPrefs::GetInt("k", 7), 3);
  EncryptedPlayerPrefs::keys = {"a", "b", "c", "d", "e"};
  EXPECT_EQ(EncryptedPlayerPrefs::GetInt("k", 7), 7);
  EncryptedPlayerPrefs::keys = table;
  EXPECT_EQ(EncryptedPlayerPrefs::GetInt("k", 7), 3);

  // Texts alike.
  EncryptedPlayerPrefs::SetString("name", "kelvaran");
  ASSERT_EQ(EncryptedPlayerPrefs::GetString("name", "fallback"), "kelvaran");
  PlayerPrefs::SetString("name", "kelvaram");
  EXPECT_EQ(EncryptedPlayerPrefs::GetString("name", "fallback"), "fallback");
  EncryptedPlayerPrefs::SetString("name", "kelvaram");
  EXPECT_EQ(EncryptedPlayerPrefs::GetString("name", "fallback"), "kelvaram");
}

}  // namespace
