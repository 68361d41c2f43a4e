// The parameters of a request's query, in order and with every repeat kept. The HTTP library folds
// identical "key=value" pairs into one, so "coupon=X&coupon=X" reached the handler as one parameter.
#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zorblast::server {

class QueryParams {
 public:
  // From a request target ("/verifyCoupon?coupon=A%2DB"): keys and values decoded as a form's are
  // (%XX and '+' for a space); a '%' not followed by two hex digits stays as it is.
  static QueryParams FromTarget(std::string_view target);

  // Every value given for `key`, in order.
  std::vector<std::string> Values(std::string_view key) const;
  const std::vector<std::pair<std::string, std::string>>& all() const { return params_; }

 private:
  std::vector<std::pair<std::string, std::string>> params_;
};

}  // namespace zorblast::server
