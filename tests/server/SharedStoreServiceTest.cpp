// Two server instances on one database, as behind a load balancer: /verifyCoupon races across both,
// expiry and revoke seen by both, a run sent to both boarded once, and (PostgreSQL) the database
// restarted while requests go on.
#include <latch>
#include <map>
#include <nlohmann/json.hpp>
#include <thread>

#include "StoreFixture.h"

namespace zorblast::server::test {
namespace {

using nlohmann::json;

class TwoInstances : public BothStores {
 protected:
  void SetUp() override {
    BothStores::SetUp();
    if (IsSkipped()) return;
    ServiceOptions options;
    options.invalidLimit = 0;
    options.scoreLimit = 0;
    options.dataVersions = {"ab12"};
    // The coupon store first: it brings the schema up to date.
    auto couponsA = Open(4), couponsB = Open(4);
    a_ = std::make_unique<RunningService>(options, std::move(couponsA), OpenScores());
    b_ = std::make_unique<RunningService>(options, std::move(couponsB), OpenScores());
  }
  std::unique_ptr<ScoreStore> OpenScores() {
    std::string error;
    auto store = OpenScoreStore(spec(), {}, &error);
    if (!store) ADD_FAILURE() << error;
    return store;
  }
  void TearDown() override {
    a_.reset();
    b_.reset();
  }
  // Every thread asks once, half of them through each instance, all at the same moment.
  std::map<std::string, int> Race(const std::string& code, int threads) {
    std::latch go(threads);
    std::vector<std::string> results(static_cast<size_t>(threads));
    std::vector<std::thread> pool;
    for (int i = 0; i < threads; ++i)
      pool.emplace_back([&, i] {
        auto cli = (i % 2 ? *a_ : *b_).Client(contract::CouponRequest::kAgent);
        go.arrive_and_wait();
        auto res = cli.Get(("/verifyCoupon?coupon=" + Encode(code)).c_str());
        results[size_t(i)] = !res                ? "transport error"
                             : res->status != 200 ? "status " + std::to_string(res->status)
                                                  : json::parse(res->body).value("result", "no result");
      });
    for (auto& t : pool) t.join();
    std::map<std::string, int> counts;
    for (const auto& r : results) counts[r]++;
    return counts;
  }

  std::unique_ptr<RunningService> a_, b_;
};

TEST_P(TwoInstances, ARunSentToBothAtOnceIsBoardedOnceAndBothShowOneBoard) {
  const auto submit = [](const RunningService& svc, const std::string& install, int score) {
    auto cli = svc.Client(contract::ScoreRequest::kAgent);
    const std::string run = "score=" + std::to_string(score) + "\nclaimed=" + std::to_string(score) +
                            "\nseed=" + std::to_string(score) + "\nframes=60\ndata_version=ab12\n";
    auto res = cli.Post(("/score?name=P" + install.substr(0, 2) + "&install=" + install).c_str(), run,
                        "application/octet-stream");
    return res && res->status == 200 ? json::parse(res->body) : json();
  };
  constexpr int kThreads = 16;
  std::latch go(kThreads);
  std::vector<json> answers(kThreads);
  std::vector<std::thread> pool;
  for (int i = 0; i < kThreads; ++i)
    pool.emplace_back([&, i] {
      go.arrive_and_wait();
      // Players a to f race; player 9, who boards later, is none of them.
      answers[size_t(i)] = submit(i % 2 ? *a_ : *b_, std::string(32, char('a' + i % 6)), 77);
    });
  for (auto& t : pool) t.join();
  int fresh = 0;
  for (const json& answer : answers) {
    EXPECT_EQ(answer.value("result", ""), "accepted") << answer.dump();
    fresh += answer.value("duplicate", true) ? 0 : 1;
  }
  EXPECT_EQ(fresh, 1);
  EXPECT_EQ(submit(*b_, std::string(32, '9'), 90)["rank"], 1);
  for (RunningService* svc : {a_.get(), b_.get()}) {
    auto res = svc->Client(contract::ScoreRequest::kAgent).Get("/leaderboard?board=all");
    ASSERT_TRUE(res);
    const json top = json::parse(res->body)["top"];
    ASSERT_EQ(top.size(), 2u);
    EXPECT_EQ(top[0]["score"], 90);
    EXPECT_EQ(top[1]["score"], 77);
  }
}

TEST_P(TwoInstances, ASingleUseCouponSucceedsOnceAcrossBoth) {
  for (int round = 0; round < 3; ++round) {
    const std::string code = "ONCE" + std::to_string(round);
    a_->Add(MakeCoupon(code, 10));
    const auto counts = Race(code, 64);
    EXPECT_EQ(counts, (std::map<std::string, int>{{"success", 1}, {"used_coupon", 63}})) << code;
  }
}

TEST_P(TwoInstances, ACouponWithNUsesSucceedsNTimesAcrossBoth) {
  b_->Add(MakeCoupon("SHARED", 5, 50, 0, 10));
  EXPECT_EQ(Race("SHARED", 80), (std::map<std::string, int>{{"success", 10}, {"used_coupon", 70}}));
  for (const Coupon& c : a_->store->List())
    if (c.code == "SHARED") {
      EXPECT_EQ(c.uses, 10);
    }
}

TEST_P(TwoInstances, ExpiryAndRevokeHoldOnBoth) {
  a_->clock = 1'000'000;
  b_->clock = 1'000'000;
  a_->Add(MakeCoupon("ENDS", 1, 0, 0, 5, 1'000'001));
  a_->Add(MakeCoupon("PULLED", 1, 0, 0, 5));
  EXPECT_EQ(json::parse(b_->Verify("ENDS"))["result"], "success");
  EXPECT_EQ(json::parse(b_->Verify("PULLED"))["result"], "success");
  // Revoked through one instance's store, refused by the other at once.
  ASSERT_TRUE(a_->store->Revoke("PULLED"));
  EXPECT_EQ(json::parse(b_->Verify("PULLED"))["result"], "invalid");
  a_->clock = 1'000'001;
  b_->clock = 1'000'001;
  EXPECT_EQ(json::parse(a_->Verify("ENDS"))["result"], "invalid");
  EXPECT_EQ(json::parse(b_->Verify("ENDS"))["result"], "invalid");
}

ZORBLAST_ON_BOTH_STORES(TwoInstances);

// PostgreSQL stopped and started again while clients redeem through both instances: while it is
// down every answer is a clean 503, afterwards the same servers serve again, and every use the
// database counted is a success some client saw, once.
TEST(SharedPostgres, ARestartUnderLoadLosesAndDoublesNothing) {
  ZORBLAST_REQUIRE_POSTGRES(cluster);
  const std::string uri = cluster->NewDatabase();
  StoreOptions storeOptions;
  storeOptions.poolSize = 4;
  std::string error;
  ServiceOptions options;
  options.invalidLimit = 0;
  RunningService a(options, OpenCouponStore(uri, storeOptions, &error));
  RunningService b(options, OpenCouponStore(uri, storeOptions, &error));
  constexpr int kCodes = 20000;
  std::vector<Coupon> coupons;
  for (int i = 0; i < kCodes; ++i) coupons.push_back(MakeCoupon("R" + std::to_string(i), 1));
  CreateFailure failure;
  ASSERT_TRUE(a.store->Create(coupons, &failure)) << failure.message;

  enum Phase { kBefore, kDown, kAfter };
  std::atomic<int> phase{kBefore};
  std::atomic<int> next{0};
  std::atomic<bool> stop{false};
  std::mutex mutex;
  std::map<std::string, int> seen[3];  // answers per phase
  std::vector<int> successes(kCodes, 0);
  std::vector<std::thread> clients;
  for (int t = 0; t < 16; ++t)
    clients.emplace_back([&, t] {
      auto cli = (t % 2 ? a : b).Client(contract::CouponRequest::kAgent);
      cli.set_read_timeout(5, 0);
      while (!stop) {
        const int i = next++;
        if (i >= kCodes) return;
        const int began = phase;
        auto res = cli.Get(("/verifyCoupon?coupon=R" + std::to_string(i)).c_str());
        // A request that spans a change of phase counts as one made while the database was down.
        const int during = began == phase ? began : int(kDown);
        std::string what = !res ? "transport error" : "status " + std::to_string(res->status);
        if (res && res->status == 200) what = json::parse(res->body).value("result", "no result");
        if (res && res->status == 503 && res->body != R"({"error":"unavailable"})") what = "503 body " + res->body;
        std::lock_guard lock(mutex);
        seen[during][what]++;
        if (what == "success") successes[size_t(i)]++;
        if (during == kDown) std::this_thread::sleep_for(std::chrono::milliseconds(2));
      }
    });
  const auto waitFor = [&](int phaseIndex, const char* answer, int count) {
    for (int i = 0; i < 1000; ++i) {
      {
        std::lock_guard lock(mutex);
        if (seen[phaseIndex][answer] >= count) return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  };
  EXPECT_TRUE(waitFor(kBefore, "success", 500));
  phase = kDown;  // from before the stop: a request labelled so may still succeed
  ASSERT_TRUE(cluster->Stop());
  EXPECT_TRUE(waitFor(kDown, "status 503", 200));
  ASSERT_TRUE(cluster->Start());
  phase = kAfter;
  EXPECT_TRUE(waitFor(kAfter, "success", 500));
  stop = true;
  for (auto& t : clients) t.join();

  // Before the stop and after the start: successes only. Between: 503 only, or a success of a
  // redemption that was committed before the database went.
  EXPECT_EQ(seen[kBefore].size(), 1u) << "before: " << json(seen[kBefore]).dump();
  for (const auto& [answer, count] : seen[kDown])
    EXPECT_TRUE(answer == "status 503" || answer == "success") << answer << " x" << count;
  // After the start: successes only, although every pooled connection was closed by the stop.
  EXPECT_EQ(seen[kAfter].size(), 1u) << "after: " << json(seen[kAfter]).dump();

  int uses = 0, seenSuccess = 0;
  for (const Coupon& c : a.store->List()) uses += c.uses;
  for (int s : successes) {
    EXPECT_LE(s, 1);
    seenSuccess += s;
  }
  EXPECT_EQ(uses, seenSuccess) << "uses counted by the database against successes answered";
}

// Connections that sat idle through a restart are closed; the first request after it must not be
// the one that finds out.
TEST(SharedPostgres, TheFirstRequestAfterAQuietRestartSucceeds) {
  ZORBLAST_REQUIRE_POSTGRES(cluster);
  const std::string uri = cluster->NewDatabase();
  StoreOptions storeOptions;
  storeOptions.poolSize = 2;
  std::string error;
  RunningService s({}, OpenCouponStore(uri, storeOptions, &error));
  s.Add(MakeCoupon("FIRST", 1));
  s.Add(MakeCoupon("AFTER", 1));
  ASSERT_EQ(json::parse(s.Verify("FIRST"))["result"], "success");
  ASSERT_TRUE(cluster->Stop());
  ASSERT_TRUE(cluster->Start());
  EXPECT_EQ(s.Verify("AFTER"), R"({"result":"success","rubi":1,"coin":0})");
}

}  // namespace
}  // namespace zorblast::server::test
