// What the game, the balance tool and the server agree on over HTTP: the paths, the user agent each
// request carries, the query parameters, and the coupon answers. The server refuses a request whose
// agent is not the one of its path. A coupon result arrives as text and becomes a CouponResult where
// the answer is read; past that point both sides decide on the value, never on the text.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace contract {

// GET /config?wave_ver=N: the configuration; the wave pattern comes only for another version than N.
struct ConfigRequest {
  static constexpr char kPath[] = "/config";
  static constexpr char kAgent[] = "gxjnxnp_7";
  static constexpr char kWaveVersion[] = "wave_ver";

  static std::string Target(int64_t waveVersion) {
    return std::string(kPath) + "?" + kWaveVersion + "=" + std::to_string(waveVersion);
  }
};

// GET /verifyCoupon?coupon=CODE&install=ID: redeems a code; the install id lets a repeated request get
// its first answer again.
struct CouponRequest {
  static constexpr char kPath[] = "/verifyCoupon";
  static constexpr char kAgent[] = "zinkpow";
  static constexpr char kCode[] = "coupon";
  static constexpr char kInstall[] = "install";

  // From values already encoded for a query.
  static std::string Target(std::string_view code, std::string_view install) {
    std::string target = std::string(kPath) + "?" + kCode + "=";
    target.append(code).append("&").append(kInstall).append("=").append(install);
    return target;
  }
};

// A browser sends its own User-Agent and lets no page set it: the web build carries its agent in this
// header, which then stands for the User-Agent.
inline constexpr char kAgentHeader[] = "X-Zorblast-Agent";

// Liveness for balancers and operators; the game never asks it.
inline constexpr char kHealthPath[] = "/health";

// The coupon answer: {"result": text, "rubi": n, "coin": n, "costume_id": id}, an absent amount is 0.
struct CouponAnswerKeys {
  static constexpr char kResult[] = "result";
  static constexpr char kRubi[] = "rubi";
  static constexpr char kCoin[] = "coin";
  static constexpr char kCostume[] = "costume_id";
};

// The most coins or rubies one coupon may grant: the game counts a larger amount as nothing, so the
// server neither makes nor spends such a coupon.
inline constexpr int32_t kMaxCouponAmount = 1'000'000;

// The results the game acts on; any other text is answered by doing nothing.
enum class CouponResult { Success, UsedCoupon, Invalid };

constexpr std::string_view Text(CouponResult result) {
  switch (result) {
    case CouponResult::Success:
      return "success";
    case CouponResult::UsedCoupon:
      return "used_coupon";
    case CouponResult::Invalid:
      return "invalid";
  }
  return "";
}

// Exact text only: a result in another case or with spaces is not one of these.
constexpr std::optional<CouponResult> ParseCouponResult(std::string_view text) {
  for (CouponResult r : {CouponResult::Success, CouponResult::UsedCoupon, CouponResult::Invalid})
    if (text == Text(r)) return r;
  return std::nullopt;
}

}  // namespace contract
