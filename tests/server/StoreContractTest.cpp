// What every coupon store promises, run on SQLite and on PostgreSQL alike: batches are all or
// nothing, codes are kept exactly, each refusal has its reason, and a coupon's uses are counted
// exactly under any number of simultaneous redemptions from several connections.
#include <latch>
#include <set>
#include <thread>

#include "StoreFixture.h"
#include "startup/CouponPanel.h"

namespace zorblast::server::test {
namespace {

using Outcome = Redemption::Outcome;

class CouponStoreContract : public BothStores {};

TEST_P(CouponStoreContract, KeepsCouponsUsesAndTheLogKeyAcrossReopening) {
  std::string error, key;
  {
    auto store = Open();
    ASSERT_TRUE(store);
    ASSERT_TRUE(store->Create({MakeCoupon("A", 1, 2, 3, 2, 99), MakeCoupon("B", 4)}, &error)) << error;
    EXPECT_EQ(store->Redeem("A", 10).outcome, Outcome::Success);
    key = store->LogKey();
    EXPECT_EQ(key.size(), 16u);
  }
  auto store = Open();
  ASSERT_TRUE(store);
  EXPECT_EQ(store->LogKey(), key);
  const auto all = store->List();
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].code, "A");
  EXPECT_EQ(all[0].rubi, 1);
  EXPECT_EQ(all[0].coin, 2);
  EXPECT_EQ(all[0].costumeId, 3);
  EXPECT_EQ(all[0].maxUses, 2);
  EXPECT_EQ(all[0].uses, 1);
  EXPECT_EQ(all[0].expiresAt, 99);
  EXPECT_FALSE(all[0].revoked);
  EXPECT_EQ(all[1].expiresAt, std::nullopt);
}

TEST_P(CouponStoreContract, ABatchIsAddedWholeOrNotAtAll) {
  auto store = Open();
  ASSERT_TRUE(store);
  std::string error;
  ASSERT_TRUE(store->Create({MakeCoupon("OLD", 1)}, &error)) << error;
  // Large enough to span several insert batches; the clash sits in the last one.
  std::vector<Coupon> many;
  for (int i = 0; i < 2500; ++i) many.push_back(MakeCoupon("N" + std::to_string(i), 1));
  many.push_back(MakeCoupon("OLD", 1));
  EXPECT_FALSE(store->Create(many, &error));
  EXPECT_EQ(error, "a coupon with the code OLD exists");
  // The same code twice within one batch.
  EXPECT_FALSE(store->Create({MakeCoupon("TWICE", 1), MakeCoupon("TWICE", 2)}, &error));
  EXPECT_EQ(error, "a coupon with the code TWICE exists");
  EXPECT_EQ(store->List().size(), 1u);
  // The store is still usable after the refused batches.
  many.pop_back();
  ASSERT_TRUE(store->Create(many, &error)) << error;
  EXPECT_EQ(store->List().size(), 2501u);
  EXPECT_EQ(store->Redeem("N2499", 0).outcome, Outcome::Success);
}

TEST_P(CouponStoreContract, CodesAreKeptAndMatchedExactly) {
  auto store = Open();
  ASSERT_TRUE(store);
  // Characters that mean something to SQL, to array literals or to CSV.
  const std::vector<std::string> codes = {"a\"b", "a\\b", "{x}", "a,b", "NULL", "'OR'1'='1'--", "%_", std::string(64, 'z')};
  std::vector<Coupon> coupons;
  for (size_t i = 0; i < codes.size(); ++i) coupons.push_back(MakeCoupon(codes[i], int32_t(i + 1)));
  std::string error;
  ASSERT_TRUE(store->Create(coupons, &error)) << error;
  std::set<std::string> listed;
  for (const Coupon& c : store->List()) listed.insert(c.code);
  EXPECT_EQ(listed, std::set<std::string>(codes.begin(), codes.end()));
  for (const char* near : {"A\"B", "ab", "{X}", "null", "%", "a\\\\b"})
    EXPECT_EQ(store->Redeem(near, 0).outcome, Outcome::Invalid) << near;
  for (size_t i = 0; i < codes.size(); ++i) {
    const Redemption r = store->Redeem(codes[i], 0);
    EXPECT_EQ(r.outcome, Outcome::Success) << codes[i];
    EXPECT_EQ(r.grant.rubi, int32_t(i + 1)) << codes[i];
  }
}

TEST_P(CouponStoreContract, EachRefusalHasItsReason) {
  auto store = Open();
  ASSERT_TRUE(store);
  std::string error;
  ASSERT_TRUE(store->Create({MakeCoupon("GRANTS", 100, 20, 7, 1), MakeCoupon("ENDS", 1, 0, 0, 5, 1000),
                             MakeCoupon("REVOKED", 1, 0, 0, 5), MakeCoupon("USEDUP", 1, 0, 0, 1)},
                            &error))
      << error;
  ASSERT_TRUE(store->Revoke("REVOKED"));
  EXPECT_FALSE(store->Revoke("NOSUCH"));
  ASSERT_EQ(store->Redeem("USEDUP", 0).outcome, Outcome::Success);

  const Redemption granted = store->Redeem("GRANTS", 0);
  ASSERT_EQ(granted.outcome, Outcome::Success);
  EXPECT_EQ(granted.grant.rubi, 100);
  EXPECT_EQ(granted.grant.coin, 20);
  EXPECT_EQ(granted.grant.costumeId, 7);

  const struct {
    const char* code;
    int64_t now;
    Outcome expected;
  } cases[] = {
      {"ENDS", 999, Outcome::Success},   // the last second before expiry
      {"ENDS", 1000, Outcome::Invalid},  // expiry itself
      {"REVOKED", 0, Outcome::Invalid},
      {"USEDUP", 0, Outcome::UsedUp},
      {"GRANTS", 0, Outcome::UsedUp},
      {"NOSUCH", 0, Outcome::Invalid},
  };
  for (const auto& c : cases) EXPECT_EQ(store->Redeem(c.code, c.now).outcome, c.expected) << c.code << " at " << c.now;
  for (const Coupon& c : store->List()) {
    if (c.code == "ENDS") {
      EXPECT_EQ(c.uses, 1);  // the refused attempt counted nothing
    }
    if (c.code == "REVOKED") {
      EXPECT_TRUE(c.revoked);
    }
  }
}

TEST_P(CouponStoreContract, ACouponGrantingMoreThanTheGamePaysIsNeverSpent) {
  // The one bound of the admin commands and of the game.
  EXPECT_EQ(kMaxCouponAmount, Kelvaran::CouponPanel::MAX_COUPON_AMOUNT);
  auto store = Open();
  ASSERT_TRUE(store);
  std::string error;
  // As a database made before the bound may hold them.
  ASSERT_TRUE(store->Create({MakeCoupon("RUBI-MAX", kMaxCouponAmount, kMaxCouponAmount),
                             MakeCoupon("RUBI-OVER", kMaxCouponAmount + 1, 0, 0, 5),
                             MakeCoupon("COIN-OVER", 10, kMaxCouponAmount + 1, 0, 5),
                             MakeCoupon("OVER-EXPIRED", kMaxCouponAmount + 1, 0, 0, 5, 100)},
                            &error))
      << error;
  EXPECT_EQ(store->Redeem("RUBI-MAX", 0).outcome, Outcome::Success);
  for (int attempt = 0; attempt < 2; ++attempt) {
    EXPECT_EQ(store->Redeem("RUBI-OVER", 0).outcome, Outcome::OverBound);
    EXPECT_EQ(store->Redeem("COIN-OVER", 0).outcome, Outcome::OverBound);
  }
  EXPECT_EQ(store->Redeem("OVER-EXPIRED", 200).outcome, Outcome::Invalid);
  for (const Coupon& c : store->List()) EXPECT_EQ(c.uses, c.code == "RUBI-MAX" ? 1 : 0) << c.code;
}

// Many threads on two stores (two pools, as two server processes) race for the uses of one coupon.
TEST_P(CouponStoreContract, SimultaneousRedemptionsCountEachUseOnce) {
  auto first = Open(4);
  auto second = Open(4);
  ASSERT_TRUE(first && second);
  std::string error;
  for (const auto& [code, uses] : std::vector<std::pair<std::string, int>>{{"ONE", 1}, {"SEVEN", 7}}) {
    ASSERT_TRUE(first->Create({MakeCoupon(code, 1, 0, 0, uses)}, &error)) << error;
    constexpr int kThreads = 48;
    std::latch go(kThreads);
    std::atomic<int> success{0}, usedUp{0}, other{0};
    std::vector<std::thread> pool;
    for (int i = 0; i < kThreads; ++i)
      pool.emplace_back([&, i, code = code] {
        CouponStore& store = i % 2 ? *first : *second;
        go.arrive_and_wait();
        switch (store.Redeem(code, 0).outcome) {
          case Outcome::Success: ++success; break;
          case Outcome::UsedUp: ++usedUp; break;
          default: ++other; break;
        }
      });
    for (auto& t : pool) t.join();
    EXPECT_EQ(success, uses) << code;
    EXPECT_EQ(usedUp, kThreads - uses) << code;
    EXPECT_EQ(other, 0) << code;
  }
}

ZORBLAST_ON_BOTH_STORES(CouponStoreContract);

}  // namespace
}  // namespace zorblast::server::test
