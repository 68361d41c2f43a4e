#include "Leaderboard.h"

#include <nlohmann/json.hpp>

#include "CouponCode.h"
#include "DailySeed.h"
#include "contract/Wire.h"

namespace zorblast::server {
namespace {

using Request = contract::LeaderboardRequest;
using Keys = contract::BoardAnswerKeys;

BoardAnswer BadRequest(const std::string& detail) {
  return {400, nlohmann::json{{"error", "bad_request"}, {"detail", detail}}.dump(), "bad_request"};
}

nlohmann::ordered_json Entry(const BoardEntry& entry) {
  return {{Keys::kRank, entry.rank}, {Keys::kName, entry.name}, {Keys::kScore, entry.score}};
}

// At most one value; *value stays as it was when there is none.
bool AtMostOne(const QueryParams& query, const char* key, std::string* value) {
  const auto values = query.Values(key);
  if (values.size() > 1) return false;
  if (values.size() == 1) *value = values[0];
  return true;
}

}  // namespace

BoardAnswer Leaderboard::Top(const QueryParams& query, int64_t now) {
  std::string board, date = DailySeed::Day(now), install;
  if (!AtMostOne(query, Request::kBoard, &board) || (board != Request::kAll && board != Request::kDaily))
    return BadRequest("board must be all or daily");
  const bool dated = !query.Values(Request::kDate).empty();
  if (!AtMostOne(query, Request::kDate, &date) || !DailySeed::IsDay(date))
    return BadRequest("date must be a day written YYYY-MM-DD");
  if (dated && board == Request::kAll) return BadRequest("date goes with board=daily only");
  if (!AtMostOne(query, Request::kInstall, &install) || (!install.empty() && !CouponCode::IsInstallId(install)))
    return BadRequest("install must be 32 lowercase hexadecimal digits");

  const bool daily = board == Request::kDaily;
  const Board result = store_.Top(daily ? date : kAllTimeBoard, Request::kTop, install);
  if (!result.ok) return {503, R"({"error":"unavailable"})", "store_failed"};
  nlohmann::ordered_json body = {{Keys::kBoard, board}};
  if (daily) body[Keys::kDate] = date;
  body[Keys::kTop] = nlohmann::ordered_json::array();
  for (const BoardEntry& entry : result.top) body[Keys::kTop].push_back(Entry(entry));
  body[Keys::kYou] = result.caller ? Entry(*result.caller) : nlohmann::ordered_json();
  return {200, body.dump(), daily ? "daily" : "all"};
}

BoardAnswer Leaderboard::Daily(int64_t now) {
  const std::string day = DailySeed::Day(now);
  return {200, nlohmann::ordered_json{{Keys::kDate, day}, {Keys::kSeed, DailySeed::Of(store_.DailyKey(), day)}}.dump(),
          "ok"};
}

}  // namespace zorblast::server
