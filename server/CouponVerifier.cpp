#include "CouponVerifier.h"

#include <nlohmann/json.hpp>

#include "CouponCode.h"
#include "contract/Wire.h"

namespace zorblast::server {
namespace {

// {"result": text}, the start of every answer the game acts on.
nlohmann::ordered_json Result(contract::CouponResult result) {
  return {{contract::CouponAnswerKeys::kResult, std::string(contract::Text(result))}};
}

}  // namespace

CouponAnswer CouponVerifier::Verify(const QueryParams& query, int64_t now) {
  CouponAnswer answer;
  const auto refuse = [&answer](const char* outcome = "invalid") {
    answer.body = Result(contract::CouponResult::Invalid).dump();
    answer.outcome = outcome;
    answer.invalid = true;
    return answer;
  };
  // One code exactly, and at most one install; a repeated parameter is as malformed as a missing
  // code. A request without an install is served as before installs were sent.
  const std::vector<std::string> codes = query.Values(contract::CouponRequest::kCode);
  if (codes.size() != 1 || !CouponCode::IsWellFormed(codes[0])) return refuse();
  const std::vector<std::string> installs = query.Values(contract::CouponRequest::kInstall);
  if (installs.size() > 1 || (installs.size() == 1 && !CouponCode::IsInstallId(installs[0]))) return refuse();

  const Redemption r = store_.Redeem(codes[0], now, installs.empty() ? std::string() : installs[0]);
  switch (r.outcome) {
    case Redemption::Outcome::Success:
    case Redemption::Outcome::Repeat: {
      // A repeat is the answer the install did not get to credit: the same, word for word.
      nlohmann::ordered_json body = Result(contract::CouponResult::Success);
      body[contract::CouponAnswerKeys::kRubi] = r.grant.rubi;
      body[contract::CouponAnswerKeys::kCoin] = r.grant.coin;
      if (r.grant.costumeId != 0) body[contract::CouponAnswerKeys::kCostume] = r.grant.costumeId;
      answer.body = body.dump();
      answer.outcome = r.outcome == Redemption::Outcome::Repeat ? "repeat" : "success";
      return answer;
    }
    case Redemption::Outcome::UsedUp:
      answer.body = Result(contract::CouponResult::UsedCoupon).dump();
      answer.outcome = "used_coupon";
      return answer;
    case Redemption::Outcome::Invalid:
      return refuse();
    case Redemption::Outcome::OverBound:
      // The game would count the amount as nothing: the coupon stays unspent, and the log says why.
      return refuse("over_bound");
    case Redemption::Outcome::Failed:
      // An HTTP error makes the game change nothing; the player may simply try again.
      answer.status = 503;
      answer.body = R"({"error":"unavailable"})";
      answer.outcome = "store_failed";
      return answer;
  }
  return refuse();
}

}  // namespace zorblast::server
