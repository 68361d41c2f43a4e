// The coupon answers the server writes, read as the game reads them: every outcome of a redemption
// reaches the game as the result it means, and only the exact texts are results.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "CouponVerifier.h"
#include "QueryParams.h"
#include "contract/Wire.h"
#include "startup/CouponPanel.h"

namespace zorblast::server::test {
namespace {

using contract::CouponResult;

// Answers every redemption with one outcome.
class FixedStore : public CouponStore {
 public:
  explicit FixedStore(Redemption::Outcome outcome) {
    answer_.outcome = outcome;
    answer_.grant.rubi = 5;
  }
  bool Create(const std::vector<Coupon>&, CreateFailure*) override { return false; }
  std::vector<Coupon> List() override { return {}; }
  bool Revoke(const std::string&) override { return false; }
  Redemption Redeem(const std::string&, int64_t, const std::string&) override { return answer_; }
  std::string LogKey() override { return "key"; }

 private:
  Redemption answer_;
};

TEST(WireContract, EveryRedemptionReachesTheGameAsTheResultItMeans) {
  using Outcome = Redemption::Outcome;
  struct Case {
    Outcome outcome;
    std::optional<CouponResult> read;  // none: an HTTP error, on which the game changes nothing
  };
  const Case cases[] = {
      {Outcome::Success, CouponResult::Success},  {Outcome::Repeat, CouponResult::Success},
      {Outcome::UsedUp, CouponResult::UsedCoupon}, {Outcome::Invalid, CouponResult::Invalid},
      {Outcome::OverBound, CouponResult::Invalid}, {Outcome::Failed, std::nullopt},
  };
  // The request as the game builds it.
  const std::string target = contract::CouponRequest::Target("ABC-123", std::string(32, 'a'));
  for (const Case& c : cases) {
    FixedStore store(c.outcome);
    const CouponAnswer answer = CouponVerifier(store).Verify(QueryParams::FromTarget(target), 0);
    EXPECT_EQ(Kelvaran::CouponPanel::ResultOf(nlohmann::json::parse(answer.body)), c.read) << answer.body;
    EXPECT_EQ(answer.status == 200, c.read.has_value()) << answer.body;
  }
}

TEST(WireContract, OnlyTheExactTextOfAResultIsOne) {
  for (CouponResult r : {CouponResult::Success, CouponResult::UsedCoupon, CouponResult::Invalid})
    EXPECT_EQ(Kelvaran::CouponPanel::ResultOf({{"result", std::string(contract::Text(r))}}), r);
  const nlohmann::json others[] = {
      {{"result", "Success"}}, {{"result", "invalid "}}, {{"result", "used"}}, {{"result", ""}},
      {{"result", 1}},         {{"error", "rate_limited"}}, nlohmann::json::object(),
  };
  for (const auto& answer : others) EXPECT_EQ(Kelvaran::CouponPanel::ResultOf(answer), std::nullopt) << answer;
}

}  // namespace
}  // namespace zorblast::server::test
