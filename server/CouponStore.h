// Where coupons live. The HTTP service and the admin commands see only this interface, so another
// store (a shared database for several server hosts) is one more implementation, not a rewrite.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "contract/Wire.h"

namespace zorblast::server {

using contract::kMaxCouponAmount;

struct Coupon {
  std::string code;
  int32_t rubi = 0;
  int32_t coin = 0;
  int32_t costumeId = 0;                // 0: no costume
  int32_t maxUses = 1;
  std::optional<int64_t> expiresAt;     // seconds since 1970 UTC; redeemable while now < expiresAt
  bool revoked = false;
  int32_t uses = 0;                     // redemptions so far (read-only for Create)
};

struct Redemption {
  // Repeat: the coupon is used up and its last redemption was by the install asking again; it is
  // answered as that redemption was, and nothing is spent.
  // OverBound: a coupon stored before the bound held, granting more than kMaxCouponAmount.
  // Failed: the store could not answer.
  enum class Outcome { Success, Repeat, UsedUp, Invalid, OverBound, Failed };
  Outcome outcome = Outcome::Invalid;
  Coupon grant;  // filled on success and repeat
};

// Why Create added nothing.
struct CreateFailure {
  std::string message;       // for the operator
  std::string existingCode;  // the code that is taken (stored already, or twice in the batch); empty
                             // when the store failed otherwise or cannot tell which
};

class CouponStore {
 public:
  virtual ~CouponStore() = default;

  // Adds all coupons or none; false (with *failure) when a code is taken or the store fails.
  virtual bool Create(const std::vector<Coupon>& coupons, CreateFailure* failure) = 0;
  virtual std::vector<Coupon> List() = 0;
  // False when no coupon has that code.
  virtual bool Revoke(const std::string& code) = 0;
  // Counts one redemption when the coupon is known, not revoked, not expired at `now`, grants no
  // more than kMaxCouponAmount and has a use left, and records `install` with it (empty: the
  // request named none); atomic against every other redemption of the same code. A used-up coupon
  // whose last redemption recorded `install` is a Repeat (also once expired, not once revoked).
  virtual Redemption Redeem(const std::string& code, int64_t now, const std::string& install) = 0;
  // A secret of this store that keys the short code tags written to the access log, so that a log
  // alone cannot confirm a guessed code.
  virtual std::string LogKey() = 0;
};

}  // namespace zorblast::server
