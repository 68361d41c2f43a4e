// What /verifyCoupon answers, apart from HTTP: the request's parameters are checked, the coupon is
// redeemed or refused, and the answer's status and body and the access log's outcome are chosen.
#pragma once
#include <cstdint>
#include <string>

#include "CouponStore.h"
#include "QueryParams.h"

namespace zorblast::server {

struct CouponAnswer {
  int status = 200;
  std::string body;
  const char* outcome = "-";
  bool invalid = false;  // an attempt the rate limit counts
};

class CouponVerifier {
 public:
  explicit CouponVerifier(CouponStore& store) : store_(store) {}

  CouponAnswer Verify(const QueryParams& query, int64_t now);

 private:
  CouponStore& store_;
};

}  // namespace zorblast::server
