// The SQLite store on its own: what survives a reopen, and that its log stays small under writes.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>

#include "ServerTestSupport.h"

namespace zorblast::server::test {
namespace {

TEST(SqliteCouponStore, KeepsCouponsUsesAndTheLogKeyAcrossReopening) {
  TempDir dir;
  std::string error, key;
  {
    auto store = SqliteCouponStore::Open(dir / "c.db", &error);
    ASSERT_TRUE(store) << error;
    CreateFailure failure;
    ASSERT_TRUE(store->Create({MakeCoupon("A", 1, 2, 3, 2, 99), MakeCoupon("B", 4)}, &failure)) << failure.message;
    // All or nothing: one existing code refuses the whole batch.
    EXPECT_FALSE(store->Create({MakeCoupon("C", 1), MakeCoupon("A", 1)}, &failure));
    EXPECT_NE(failure.message.find("A exists"), std::string::npos) << failure.message;
    EXPECT_EQ(store->Redeem("A", 10, "").outcome, Redemption::Outcome::Success);
    key = store->LogKey();
    EXPECT_EQ(key.size(), 16u);
  }
  auto store = SqliteCouponStore::Open(dir / "c.db", &error);
  ASSERT_TRUE(store) << error;
  EXPECT_EQ(store->LogKey(), key);
  const auto all = store->List();
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].code, "A");
  EXPECT_EQ(all[0].uses, 1);
  EXPECT_EQ(all[0].maxUses, 2);
  EXPECT_EQ(all[0].costumeId, 3);
  EXPECT_EQ(all[0].expiresAt, 99);
  EXPECT_EQ(all[1].expiresAt, std::nullopt);
  EXPECT_EQ(store->Redeem("A", 98, "").outcome, Redemption::Outcome::Success);
  EXPECT_EQ(store->Redeem("A", 98, "").outcome, Redemption::Outcome::UsedUp);
}

TEST(SqliteCouponStore, RefusesAFileOfANewerSchema) {
  TempDir dir;
  std::string error;
  ASSERT_TRUE(SqliteCouponStore::Open(dir / "c.db", &error)) << error;
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((dir / "c.db").c_str(), &db), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(db, "PRAGMA user_version = 99", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
  EXPECT_FALSE(SqliteCouponStore::Open(dir / "c.db", &error));
  EXPECT_NE(error.find("schema version 99, newer than this server's"), std::string::npos) << error;
}

TEST(SqliteCouponStore, TheWriteAheadLogStartsOverWhileRedemptionsGoOn) {
  TempDir dir;
  std::string error;
  auto store = SqliteCouponStore::Open(dir / "c.db", &error);
  ASSERT_TRUE(store) << error;
  constexpr int kCount = 20000;
  std::vector<Coupon> coupons;
  for (int i = 0; i < kCount; ++i) coupons.push_back(MakeCoupon("C" + std::to_string(i), 1));
  CreateFailure failure;
  ASSERT_TRUE(store->Create(coupons, &failure)) << failure.message;
  // Each redemption appends at least one page to the log: left alone it would end above 80 MB. The
  // background checkpoints let it start over about every 100 ms; the bursts leave gaps as requests do.
  for (int i = 0; i < kCount; ++i) {
    ASSERT_EQ(store->Redeem("C" + std::to_string(i), 0, "").outcome, Redemption::Outcome::Success);
    if (i % 500 == 499) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  const auto wal = std::filesystem::file_size(dir / "c.db-wal");
  EXPECT_LT(wal, uintmax_t(kCount / 4) * 4096) << wal / 1024 << " KiB";
}

}  // namespace
}  // namespace zorblast::server::test
