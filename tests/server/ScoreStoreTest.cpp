// What every score store promises, on SQLite and on PostgreSQL alike: a replay is boarded once however
// many times or how simultaneously it arrives (also through two stores, as two instances), a best
// only rises, ranks count the players above, and opening a coupon database made before scores
// existed adds their tables without losing a coupon.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <latch>
#include <thread>

#include "StoreFixture.h"

namespace zorblast::server::test {
namespace {

using Outcome = Standing::Outcome;

ScoreRecord Record(const std::string& hash, const std::string& install, int64_t score, int64_t at = 100,
                   const std::string& day = "") {
  ScoreRecord r;
  r.replayHash = hash;
  r.install = install;
  r.name = "P" + install.substr(0, 3);
  r.score = score;
  r.seed = 18446744073709551615u;
  r.dataVersion = "ab";
  r.day = day;
  r.at = at;
  return r;
}

class ScoreStoreContract : public BothStores {
 protected:
  std::unique_ptr<CouponStore> coupons;
  std::unique_ptr<ScoreStore> OpenScores() {
    if (!coupons) coupons = Open();
    std::string error;
    auto store = coupons ? OpenScoreStore(spec(), {}, &error) : nullptr;
    if (!store) ADD_FAILURE() << error;
    return store;
  }
};
ZORBLAST_ON_BOTH_STORES(ScoreStoreContract);

TEST_P(ScoreStoreContract, BestsOnlyRiseAndEqualScoresShareARank) {
  auto store = OpenScores();
  ASSERT_TRUE(store);
  EXPECT_EQ(store->Record(Record("h1", "aaa", 50)).outcome, Outcome::Recorded);
  const Standing lower = store->Record(Record("h2", "aaa", 20));
  EXPECT_EQ(lower.score, 20);
  EXPECT_EQ(lower.best, 50);
  EXPECT_EQ(store->Record(Record("h3", "bbb", 50, 90)).rank, 1);
  EXPECT_EQ(store->Record(Record("h4", "ccc", 70, 300, "2027-01-04")).rank, 1);
  const Board all = store->Top(kAllTimeBoard, 50, "aaa");
  ASSERT_TRUE(all.ok);
  std::vector<std::tuple<int64_t, std::string, int64_t>> rows;
  for (const auto& e : all.top) rows.emplace_back(e.rank, e.name, e.score);
  // Of two equal scores the one reached first is listed first.
  const std::vector<std::tuple<int64_t, std::string, int64_t>> expected = {
      {1, "Pccc", 70}, {2, "Pbbb", 50}, {2, "Paaa", 50}};
  EXPECT_EQ(rows, expected);
  ASSERT_TRUE(all.caller);
  EXPECT_EQ(all.caller->rank, 2);
  EXPECT_EQ(store->Top(kAllTimeBoard, 1, "").top.size(), 1u);
  const Board day = store->Top("2027-01-04", 50, "aaa");
  ASSERT_EQ(day.top.size(), 1u);
  EXPECT_EQ(day.top[0].name, "Pccc");
  EXPECT_FALSE(day.caller);
}

TEST_P(ScoreStoreContract, AReplayIsBoardedOnceAlsoWhenItArrivesManyTimesAtOnce) {
  // Two stores on one database, as two instances have; the threads alternate between them.
  auto one = OpenScores(), two = OpenScores();
  ASSERT_TRUE(one && two);
  EXPECT_FALSE(one->Find("same"));
  std::latch go(8);
  std::vector<std::thread> threads;
  std::atomic<int> recorded{0}, duplicates{0};
  for (int i = 0; i < 8; ++i)
    threads.emplace_back([&, i] {
      go.arrive_and_wait();
      const Standing s = (i % 2 ? one : two)->Record(Record("same", std::string(3, char('a' + i)), 10 + i));
      (s.outcome == Outcome::Recorded ? recorded : duplicates) += 1;
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(recorded, 1);
  EXPECT_EQ(duplicates, 7);
  EXPECT_EQ(two->Top(kAllTimeBoard, 50, "").top.size(), 1u);
  const auto known = one->Find("same");
  ASSERT_TRUE(known);
  EXPECT_EQ(known->outcome, Outcome::Duplicate);
}

TEST_P(ScoreStoreContract, TheDailyKeyIsMadeOnceAndKept) {
  std::string key;
  {
    auto store = OpenScores();
    ASSERT_TRUE(store);
    key = store->DailyKey();
    EXPECT_EQ(key.size(), 32u);
  }
  EXPECT_EQ(OpenScores()->DailyKey(), key);
}

TEST(ScoreStore, ACouponDatabaseFromBeforeScoresKeepsItsCouponsAndGainsTheScores) {
  // A file as the last server without scores left it: schema version 2 with a coupon in it.
  TempDir dir;
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((dir / "db.sqlite").c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db,
                         "CREATE TABLE coupons(code TEXT PRIMARY KEY NOT NULL, rubi INTEGER NOT NULL DEFAULT 0, "
                         "coin INTEGER NOT NULL DEFAULT 0, costume_id INTEGER NOT NULL DEFAULT 0, max_uses INTEGER "
                         "NOT NULL DEFAULT 1 CHECK (max_uses >= 1), expires_at INTEGER, revoked INTEGER NOT NULL "
                         "DEFAULT 0, uses INTEGER NOT NULL DEFAULT 0, created_at INTEGER NOT NULL DEFAULT "
                         "(unixepoch())) WITHOUT ROWID; CREATE TABLE meta(key TEXT PRIMARY KEY NOT NULL, value BLOB "
                         "NOT NULL) WITHOUT ROWID; ALTER TABLE coupons ADD COLUMN install_id TEXT; "
                         "INSERT INTO coupons(code, rubi) VALUES('KEPT', 300); PRAGMA user_version = 2;",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  {
    std::string error;
    EXPECT_FALSE(OpenScoreStore(dir / "db.sqlite", {}, &error));
    EXPECT_NE(error.find("no score tables"), std::string::npos) << error;
  }
  std::string error;
  auto coupons = OpenCouponStore(dir / "db.sqlite", {}, &error);
  ASSERT_TRUE(coupons) << error;
  auto store = OpenScoreStore(dir / "db.sqlite", {}, &error);
  ASSERT_TRUE(store) << error;
  EXPECT_EQ(store->Record(Record("h", "aaa", 5)).outcome, Outcome::Recorded);
  const auto kept = coupons->List();
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0].code, "KEPT");
  EXPECT_EQ(coupons->Redeem("KEPT", 0, "").outcome, Redemption::Outcome::Success);
}

}  // namespace
}  // namespace zorblast::server::test
