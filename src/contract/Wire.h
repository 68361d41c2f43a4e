// What the game, the balance tool and the server agree on over HTTP: the paths, the user agent each
// request carries, the query parameters, and the coupon answers. The server refuses a request whose
// agent is not the one of its path. A coupon result arrives as text and becomes a CouponResult where
// the answer is read; past that point both sides decide on the value, never on the text.
#pragma once
#include <cstddef>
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

// POST /score?install=ID&name=NAME, the body a replay file: the server plays it again and boards the
// score it reached itself. The game's agent, as for coupons.
struct ScoreRequest {
  static constexpr char kPath[] = "/score";
  static constexpr char kAgent[] = "zinkpow";
  static constexpr char kInstall[] = "install";
  static constexpr char kName[] = "name";
  static constexpr size_t kMaxReplayBytes = 16 << 10;
};

// GET /leaderboard?board=all|daily&date=YYYY-MM-DD&install=ID: the top entries and the caller's.
struct LeaderboardRequest {
  static constexpr char kPath[] = "/leaderboard";
  static constexpr char kBoard[] = "board";
  static constexpr char kDate[] = "date";
  static constexpr char kInstall[] = "install";
  static constexpr char kAll[] = "all";
  static constexpr char kDaily[] = "daily";
  static constexpr int kTop = 50;
};

// GET /daily: {"date":"YYYY-MM-DD","seed":S}, the seed every player of that UTC day plays.
struct DailyRequest {
  static constexpr char kPath[] = "/daily";
};

// The leaderboard answer: {"board":B,"date":D (daily only),"top":[{"rank":R,"name":N,"score":S}...],
// "you":{...} or null}; the daily answer: {"date":D,"seed":S}.
struct BoardAnswerKeys {
  static constexpr char kBoard[] = "board";
  static constexpr char kDate[] = "date";
  static constexpr char kTop[] = "top";
  static constexpr char kYou[] = "you";
  static constexpr char kRank[] = "rank";
  static constexpr char kName[] = "name";
  static constexpr char kScore[] = "score";
  static constexpr char kSeed[] = "seed";
};

// A score answer: {"result":"accepted","score":N,"best":B,"rank":R,"duplicate":bool} or
// {"result":"refused","reason":R,"detail":text}; the reasons are the texts below.
struct ScoreAnswerKeys {
  static constexpr char kResult[] = "result";
  static constexpr char kAccepted[] = "accepted";
  static constexpr char kRefused[] = "refused";
  static constexpr char kReason[] = "reason";
  static constexpr char kDetail[] = "detail";
  static constexpr char kScore[] = "score";
  static constexpr char kBest[] = "best";
  static constexpr char kRank[] = "rank";
  static constexpr char kDuplicate[] = "duplicate";
};
struct ScoreRefusal {
  static constexpr char kBadInstall[] = "bad_install";
  static constexpr char kBadName[] = "bad_name";
  static constexpr char kInvalidReplay[] = "invalid_replay";
  static constexpr char kScoreMismatch[] = "score_mismatch";
  static constexpr char kUnknownDataVersion[] = "unknown_data_version";
  static constexpr char kNotChecked[] = "not_checked";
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
