// What every coupon store promises, run on SQLite and on PostgreSQL alike: batches are all or
// nothing, codes are kept exactly, each refusal has its reason, and a coupon's uses are counted
// exactly under any number of simultaneous redemptions from several connections.
#include <sqlite3.h>

#include <latch>
#include <set>
#include <thread>

#include "StoreFixture.h"

namespace zorblast::server::test {
namespace {

using Outcome = Redemption::Outcome;

// Exercises a coupon store through Create, Redeem, Revoke, List and LogKey, once per database kind
// named by GetParam(). Data lives in the database behind spec(), so a test may open several stores
// on it, one after another or at once, and each sees what the others committed. Redeem is given
// the time as an argument, which lets the tests step across an expiry without waiting. Where the
// install argument is empty, no redemption can be answered as a repeat, so a spent coupon shows
// plainly as used up.
class CouponStoreContract : public BothStores {};

TEST_P(CouponStoreContract, KeepsCouponsUsesAndTheLogKeyAcrossReopening) {
  CreateFailure failure;
  std::string key;
  {
    // This store is destroyed at the end of the block, so what the second one reports must come
    // from the database and not from memory.
    auto store = Open();
    ASSERT_TRUE(store);
    // After the code come rubi, coin, costume, allowed uses and expiry, as the checks on all[0]
    // read them back. B leaves the later ones at their defaults: a single use and no expiry.
    ASSERT_TRUE(store->Create({MakeCoupon("A", 1, 2, 3, 2, 99), MakeCoupon("B", 4)}, &failure)) << failure.message;
    EXPECT_EQ(store->Redeem("A", 10, "").outcome, Outcome::Success);
    key = store->LogKey();
    EXPECT_EQ(key.size(), 16u);
  }
  auto store = Open();
  ASSERT_TRUE(store);
  // A key generated afresh at each opening would have the right length but fail here.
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
  CreateFailure failure;
  ASSERT_TRUE(store->Create({MakeCoupon("OLD", 1)}, &failure)) << failure.message;
  // Large enough to span several insert batches; the clash sits in the last one.
  std::vector<Coupon> many;
  // With OLD added last the batch holds 2501 coupons, so 2500 valid ones have been offered before
  // the clash and must all be undone.
  for (int i = 0; i < 2500; ++i) many.push_back(MakeCoupon("N" + std::to_string(i), 1));
  many.push_back(MakeCoupon("OLD", 1));
  EXPECT_FALSE(store->Create(many, &failure));
  EXPECT_EQ(failure.message, "a coupon with the code OLD exists");
  EXPECT_EQ(failure.existingCode, "OLD");
  // The same code twice within one batch.
  EXPECT_FALSE(store->Create({MakeCoupon("TWICE", 1), MakeCoupon("TWICE", 2)}, &failure));
  EXPECT_EQ(failure.message, "a coupon with the code TWICE exists");
  EXPECT_EQ(failure.existingCode, "TWICE");
  // Only the first OLD is left: neither N0 to N2499 nor the first TWICE may survive their refused
  // batches.
  EXPECT_EQ(store->List().size(), 1u);
  // The store is still usable after the refused batches.
  many.pop_back();
  // Without the clashing last entry the same 2500 coupons go in, which makes 2501 with OLD.
  // Leftovers of the refused attempt would clash here.
  ASSERT_TRUE(store->Create(many, &failure)) << failure.message;
  EXPECT_EQ(store->List().size(), 2501u);
  EXPECT_EQ(store->Redeem("N2499", 0, "").outcome, Outcome::Success);
}

TEST_P(CouponStoreContract, CodesAreKeptAndMatchedExactly) {
  auto store = Open();
  ASSERT_TRUE(store);
  // Characters that mean something to SQL, to array literals or to CSV.
  const std::vector<std::string> codes = {"a\"b", "a\\b", "{x}", "a,b", "NULL", "'OR'1'='1'--", "%_", std::string(64, 'z')};
  std::vector<Coupon> coupons;
  // Each code gets its own rubi amount, so a redemption that hit the wrong row shows in the grant:
  // "{x}" at index 2 must pay 3.
  for (size_t i = 0; i < codes.size(); ++i) coupons.push_back(MakeCoupon(codes[i], int32_t(i + 1)));
  CreateFailure failure;
  ASSERT_TRUE(store->Create(coupons, &failure)) << failure.message;
  std::set<std::string> listed;
  for (const Coupon& c : store->List()) listed.insert(c.code);
  EXPECT_EQ(listed, std::set<std::string>(codes.begin(), codes.end()));
  // Each of these would match only if the store folded case, dropped or doubled an escape, or took
  // the code for a pattern.
  for (const char* near : {"A\"B", "ab", "{X}", "null", "%", "a\\\\b"})
    EXPECT_EQ(store->Redeem(near, 0, "").outcome, Outcome::Invalid) << near;
  for (size_t i = 0; i < codes.size(); ++i) {
    const Redemption r = store->Redeem(codes[i], 0, "");
    EXPECT_EQ(r.outcome, Outcome::Success) << codes[i];
    EXPECT_EQ(r.grant.rubi, int32_t(i + 1)) << codes[i];
  }
}

TEST_P(CouponStoreContract, EachRefusalHasItsReason) {
  auto store = Open();
  ASSERT_TRUE(store);
  CreateFailure failure;
  // ENDS and REVOKED have five uses each, so their refusals below cannot come from running out.
  ASSERT_TRUE(store->Create({MakeCoupon("GRANTS", 100, 20, 7, 1), MakeCoupon("ENDS", 1, 0, 0, 5, 1000),
                             MakeCoupon("REVOKED", 1, 0, 0, 5), MakeCoupon("USEDUP", 1, 0, 0, 1)},
                            &failure))
      << failure.message;
  ASSERT_TRUE(store->Revoke("REVOKED"));
  EXPECT_FALSE(store->Revoke("NOSUCH"));
  // Spends the single use now, so that the table below meets the coupon already used up.
  ASSERT_EQ(store->Redeem("USEDUP", 0, "").outcome, Outcome::Success);

  const Redemption granted = store->Redeem("GRANTS", 0, "");
  ASSERT_EQ(granted.outcome, Outcome::Success);
  EXPECT_EQ(granted.grant.rubi, 100);
  EXPECT_EQ(granted.grant.coin, 20);
  EXPECT_EQ(granted.grant.costumeId, 7);

  // The rows run in order on one store and build on the redemptions above: GRANTS is refused
  // because its only use has just been granted.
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
  for (const auto& c : cases) EXPECT_EQ(store->Redeem(c.code, c.now, "").outcome, c.expected) << c.code << " at " << c.now;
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
  auto store = Open();
  ASSERT_TRUE(store);
  CreateFailure failure;
  // As a database made before the bound may hold them.
  ASSERT_TRUE(store->Create({MakeCoupon("RUBI-MAX", kMaxCouponAmount, kMaxCouponAmount),
                             MakeCoupon("RUBI-OVER", kMaxCouponAmount + 1, 0, 0, 5),
                             MakeCoupon("COIN-OVER", 10, kMaxCouponAmount + 1, 0, 5),
                             MakeCoupon("OVER-EXPIRED", kMaxCouponAmount + 1, 0, 0, 5, 100)},
                            &failure))
      << failure.message;
  // The bound is inclusive: exactly kMaxCouponAmount of both rubi and coin is still paid. Create
  // takes the larger amounts too, so it is Redeem that holds them back.
  EXPECT_EQ(store->Redeem("RUBI-MAX", 0, "").outcome, Outcome::Success);
  // The second attempt must get the same answer as the first, which shows that a refusal for the
  // bound leaves the coupon as it was.
  for (int attempt = 0; attempt < 2; ++attempt) {
    EXPECT_EQ(store->Redeem("RUBI-OVER", 0, "").outcome, Outcome::OverBound);
    EXPECT_EQ(store->Redeem("COIN-OVER", 0, "").outcome, Outcome::OverBound);
  }
  // Expiry takes precedence over the bound: at 200 this coupon, which ended at 100, is Invalid and
  // not OverBound.
  EXPECT_EQ(store->Redeem("OVER-EXPIRED", 200, "").outcome, Outcome::Invalid);
  for (const Coupon& c : store->List()) EXPECT_EQ(c.uses, c.code == "RUBI-MAX" ? 1 : 0) << c.code;
}

const std::string kInstallA = "0123456789abcdef0123456789abcdef";
// Parentheses matter here: they give 32 times 'b', the length of kInstallA, while braces would
// make a string of two characters.
const std::string kInstallB(32, 'b');

TEST_P(CouponStoreContract, ARepeatFromTheInstallOfTheLastRedemptionIsAnsweredAgainAndSpendsNothing) {
  auto store = Open();
  ASSERT_TRUE(store);
  CreateFailure failure;
  ASSERT_TRUE(store->Create({MakeCoupon("ONCE", 100, 5, 7), MakeCoupon("TWICE", 3, 0, 0, 2),
                             MakeCoupon("LATE", 1, 0, 0, 1, 1000), MakeCoupon("PULLED", 1),
                             MakeCoupon("ANONYMOUS", 1)},
                            &failure))
      << failure.message;
  ASSERT_EQ(store->Redeem("ONCE", 0, kInstallA).outcome, Outcome::Success);
  // A repeat carries the whole grant again, so a game whose first answer was lost can still pay
  // the player.
  const Redemption again = store->Redeem("ONCE", 0, kInstallA);
  EXPECT_EQ(again.outcome, Outcome::Repeat);
  EXPECT_EQ(again.grant.rubi, 100);
  EXPECT_EQ(again.grant.coin, 5);
  EXPECT_EQ(again.grant.costumeId, 7);

  const struct {
    const char* code;
    int64_t now;
    // The rows with "" bind this reference to a temporary string. Brace initialization of the
    // aggregate keeps that temporary alive as long as the array.
    const std::string& install;
    Outcome expected;
  } cases[] = {
      {"ONCE", 0, kInstallB, Outcome::UsedUp},
      {"ONCE", 0, "", Outcome::UsedUp},
      // While a use is left a request redeems, from any install; used up, the last one repeats.
      {"TWICE", 0, kInstallA, Outcome::Success},
      {"TWICE", 0, kInstallB, Outcome::Success},
      {"TWICE", 0, kInstallA, Outcome::UsedUp},
      {"TWICE", 0, kInstallB, Outcome::Repeat},
      // Redeemed in time, asked again after the expiry.
      {"LATE", 999, kInstallA, Outcome::Success},
      {"LATE", 5000, kInstallA, Outcome::Repeat},
      {"LATE", 5000, kInstallB, Outcome::Invalid},
      {"PULLED", 0, kInstallA, Outcome::Success},
      // A redemption without an install leaves nothing to repeat.
      {"ANONYMOUS", 0, "", Outcome::Success},
      {"ANONYMOUS", 0, kInstallA, Outcome::UsedUp},
  };
  // The order of the rows is part of the test, since each success changes what the next row finds.
  // For TWICE, A takes use one and B use two; B is then the last install, so A gets UsedUp and B
  // gets Repeat.
  for (const auto& c : cases)
    EXPECT_EQ(store->Redeem(c.code, c.now, c.install).outcome, c.expected) << c.code << " from '" << c.install << "'";
  ASSERT_TRUE(store->Revoke("PULLED"));
  // Revoking ends repeats as well, unlike expiry, after which LATE was still repeated for its own
  // install.
  EXPECT_EQ(store->Redeem("PULLED", 0, kInstallA).outcome, Outcome::Invalid);
  // Every coupon here was redeemed to its limit, so a repeat that counted a use would push uses
  // past maxUses.
  for (const Coupon& c : store->List()) EXPECT_EQ(c.uses, c.maxUses) << c.code;
}

// A database of the first schema, from before installs were recorded: its coupons, uses and log
// key stay, and repeats work from then on (also after opening it again).
TEST_P(CouponStoreContract, ADatabaseOfTheFirstSchemaIsBroughtUpToDate) {
  // Both databases take this statement as it stands. It names its columns, so the defaults of each
  // schema fill in the rest.
  const std::string coupons =
      "INSERT INTO coupons(code, rubi, max_uses, uses) VALUES('OLD-USED', 5, 1, 1), ('OLD-FRESH', 7, 1, 0);";
  if (GetParam() == "postgresql") {
    // The raw literal passes the backslash of the key's hex notation on to PostgreSQL untouched.
    // An empty result from Exec is taken as success.
    ASSERT_EQ(PgCluster::Shared()->Exec(spec(), R"sql(
CREATE TABLE schema_version(version integer NOT NULL);
INSERT INTO schema_version VALUES(1);
CREATE TABLE coupons(
  code text PRIMARY KEY,
  rubi integer NOT NULL DEFAULT 0,
  coin integer NOT NULL DEFAULT 0,
  costume_id integer NOT NULL DEFAULT 0,
  max_uses integer NOT NULL DEFAULT 1 CHECK (max_uses >= 1),
  expires_at bigint,
  revoked boolean NOT NULL DEFAULT false,
  uses integer NOT NULL DEFAULT 0 CHECK (uses >= 0 AND uses <= max_uses),
  created_at timestamptz NOT NULL DEFAULT now()
);
CREATE TABLE meta(key text PRIMARY KEY, value bytea NOT NULL);
INSERT INTO meta VALUES('log_key', '\x00112233445566778899aabbccddeeff');
)sql" + coupons),
              "");
  } else {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(spec().c_str(), &db), SQLITE_OK);
    char* message = nullptr;
    // Unlike the PostgreSQL script, this one writes no schema_version table.
    const std::string sql = R"sql(
CREATE TABLE coupons(
  code TEXT PRIMARY KEY NOT NULL,
  rubi INTEGER NOT NULL DEFAULT 0,
  coin INTEGER NOT NULL DEFAULT 0,
  costume_id INTEGER NOT NULL DEFAULT 0,
  max_uses INTEGER NOT NULL DEFAULT 1 CHECK (max_uses >= 1),
  expires_at INTEGER,
  revoked INTEGER NOT NULL DEFAULT 0,
  uses INTEGER NOT NULL DEFAULT 0,
  created_at INTEGER NOT NULL DEFAULT (unixepoch())
) WITHOUT ROWID;
CREATE TABLE meta(key TEXT PRIMARY KEY NOT NULL, value BLOB NOT NULL) WITHOUT ROWID;
INSERT INTO meta VALUES('log_key', X'00112233445566778899aabbccddeeff');
)sql" + coupons;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message), SQLITE_OK) << message;
    sqlite3_free(message);
    // Closed before the loop, so that the store under test opens a file no other connection holds.
    sqlite3_close(db);
  }
  // The first pass upgrades the old schema; the second opens a database that is already up to date
  // and must leave it alone.
  for (int opening = 0; opening < 2; ++opening) {
    auto store = Open();
    ASSERT_TRUE(store);
    // The length is given because the key starts with a zero byte, at which a plain C string would
    // end.
    EXPECT_EQ(store->LogKey(), std::string("\x00\x11\x22\x33\x44\x55\x66\x77\x88\x99\xaa\xbb\xcc\xdd\xee\xff", 16));
    // This use was spent before installs were recorded, so nobody can claim it as a repeat.
    EXPECT_EQ(store->Redeem("OLD-USED", 0, kInstallA).outcome, Outcome::UsedUp);
    const Redemption r = store->Redeem("OLD-FRESH", 0, kInstallA);
    // The first pass spends the only use and records the install; the second finds that record
    // after reopening.
    EXPECT_EQ(r.outcome, opening == 0 ? Outcome::Success : Outcome::Repeat);
    EXPECT_EQ(r.grant.rubi, 7);
    EXPECT_EQ(store->Redeem("OLD-FRESH", 0, kInstallA).outcome, Outcome::Repeat);
  }
}

// Many threads on two stores (two pools, as two server processes) race for the uses of one coupon.
TEST_P(CouponStoreContract, SimultaneousRedemptionsCountEachUseOnce) {
  auto first = Open(4);
  auto second = Open(4);
  ASSERT_TRUE(first && second);
  CreateFailure failure;
  for (const auto& [code, uses] : std::vector<std::pair<std::string, int>>{{"ONE", 1}, {"SEVEN", 7}}) {
    ASSERT_TRUE(first->Create({MakeCoupon(code, 1, 0, 0, uses)}, &failure)) << failure.message;
    constexpr int kThreads = 48;
    // The count must equal the number of threads started: with fewer arrivals everyone would wait
    // forever.
    std::latch go(kThreads);
    std::atomic<int> success{0}, usedUp{0}, other{0};
    std::vector<std::thread> pool;
    for (int i = 0; i < kThreads; ++i)
      pool.emplace_back([&, i, code = code] {
        CouponStore& store = i % 2 ? *first : *second;
        go.arrive_and_wait();
        switch (store.Redeem(code, 0, "").outcome) {
          case Outcome::Success: ++success; break;
          case Outcome::UsedUp: ++usedUp; break;
          // Any other outcome is counted apart, so a failure under contention cannot pass for an
          // ordinary refusal.
          default: ++other; break;
        }
      });
    for (auto& t : pool) t.join();
    EXPECT_EQ(success, uses) << code;
    // For SEVEN that is 7 successes and 41 refusals out of 48, with nobody left unanswered.
    EXPECT_EQ(usedUp, kThreads - uses) << code;
    EXPECT_EQ(other, 0) << code;
  }
}

// A game asking again before its first answer came: the install is recorded with the use, so a
// request that finds the use spent also finds whose it was.
TEST_P(CouponStoreContract, SimultaneousRequestsOfOneInstallSpendOneUse) {
  auto first = Open(4);
  auto second = Open(4);
  ASSERT_TRUE(first && second);
  CreateFailure failure;
  for (int round = 0; round < 3; ++round) {
    // A spent use is not given back, so each round needs a coupon of its own.
    const std::string code = "SAME" + std::to_string(round);
    ASSERT_TRUE(first->Create({MakeCoupon(code, 1)}, &failure)) << failure.message;
    constexpr int kThreads = 32;
    std::latch go(kThreads);
    std::atomic<int> success{0}, repeat{0}, other{0};
    std::vector<std::thread> pool;
    for (int i = 0; i < kThreads; ++i)
      pool.emplace_back([&, i] {
        CouponStore& store = i % 2 ? *first : *second;
        go.arrive_and_wait();
        const Outcome outcome = store.Redeem(code, 0, kInstallA).outcome;
        // The conditional yields the chosen counter itself, not a copy, so the increment reaches
        // the shared atomic. UsedUp lands in other, since the losers must be recognized as the
        // same install.
        ++(outcome == Outcome::Success ? success : outcome == Outcome::Repeat ? repeat : other);
      });
    for (auto& t : pool) t.join();
    EXPECT_EQ(success, 1) << code;
    // One request spends the use and the remaining 31 are answered as repeats, whichever store
    // they went through.
    EXPECT_EQ(repeat, kThreads - 1) << code;
    EXPECT_EQ(other, 0) << code;
  }
}

// Tests written with TEST_P run only once their suite is instantiated with parameters.
ZORBLAST_ON_BOTH_STORES(CouponStoreContract);

}  // namespace
}  // namespace zorblast::server::test
