// Coupons from a CSV file, for `coupon import`: a header line names the columns, then one coupon a
// line. Columns: code and rubi (required), coin, costume, uses, expires (YYYY-MM-DD, the last day
// accepted), in any order; an empty field takes the default of `coupon create`. Fields may be
// quoted ("a,b", with "" for a quote). Blank lines are skipped. Every line is checked as
// `coupon create` checks its options, and a code may appear once; whether a costume is one of the
// game's is left to the command, which holds the catalogue.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "CouponStore.h"

namespace zorblast::server {

struct CsvCoupons {
  std::vector<Coupon> coupons;
  std::vector<int> lines;  // the line of each coupon, 1-based
  std::string error;       // "line N: ..." for the first fault; empty when all lines are good
};

CsvCoupons ParseCouponCsv(const std::string& text);

// "YYYY-MM-DD" as the first second after that day, UTC; nullopt for anything else (2025-02-30).
std::optional<int64_t> EndOfDay(const std::string& text);

}  // namespace zorblast::server
