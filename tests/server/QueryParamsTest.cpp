// The query as the coupon handler reads it: every parameter in order, repeats kept, values decoded.
#include <gtest/gtest.h>

#include "QueryParams.h"

namespace zorblast::server::test {
namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

TEST(QueryParams, KeepsEveryParameterInOrderAndDecodesThem) {
  const struct {
    const char* target;
    Pairs expected;
  } cases[] = {
      {"/verifyCoupon", {}},
      {"/verifyCoupon?", {}},
      {"/verifyCoupon?coupon=X&coupon=X", {{"coupon", "X"}, {"coupon", "X"}}},
      {"/v?a=1&&b=&c", {{"a", "1"}, {"b", ""}, {"c", ""}}},
      {"/v?coupon=A%2db%2B+c", {{"coupon", "A-b+ c"}}},
      {"/v?c%6Fupon=%00x", {{"coupon", std::string("\0x", 2)}}},
      {"/v?a=%zz%4&b=%", {{"a", "%zz%4"}, {"b", "%"}}},
      {"/v?a=b=c#frag", {{"a", "b=c"}}},
  };
  for (const auto& c : cases) EXPECT_EQ(QueryParams::FromTarget(c.target).all(), c.expected) << c.target;
  EXPECT_EQ(QueryParams::FromTarget("/v?install=1&coupon=A&install=2").Values("install"),
            (std::vector<std::string>{"1", "2"}));
}

}  // namespace
}  // namespace zorblast::server::test
