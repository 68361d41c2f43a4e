/*
 * Runs a submission through its checks from cheapest to dearest and turns the result into a JSON
 * answer. Submit tests the query and the body's size, looks the body's hash up in the store, and
 * has the checker play the replay only when that finds nothing; a matching verdict is then
 * recorded. Score, seed and data version come from the verdict, install and name from the query.
 * Refusals and acceptances both keep status 200 and differ in the body, while a failed store write
 * gives 503.
 */
#include "ScoreVerifier.h"

#include <openssl/sha.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "CouponCode.h"
#include "DailySeed.h"
#include "PlayerName.h"
#include "contract/Wire.h"

namespace zorblast::server {
namespace {

using Keys = contract::ScoreAnswerKeys;
using Why = contract::ScoreRefusal;

// Each byte gives two digits, high half first, so 0xAF becomes "af" and the text is 64 characters
// long. The store keys replays by it, so another form would let boarded replays count again.
std::string HexSha256(const std::string& bytes) {
  unsigned char digest[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), digest);
  static const char* hex = "0123456789abcdef";
  std::string text;
  for (unsigned char b : digest) {
    text += hex[b >> 4];
    text += hex[b & 15];
  }
  return text;
}

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return text;
}

// `outcome` keeps the `reason` pointer itself, so the text must outlive the answer. The replace
// handler stops dump from throwing when `detail` holds invalid UTF-8.
ScoreAnswer Refused(const char* reason, const std::string& detail) {
  ScoreAnswer answer;
  answer.body = nlohmann::ordered_json{{Keys::kResult, Keys::kRefused}, {Keys::kReason, reason}, {Keys::kDetail, detail}}
                    .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  answer.outcome = reason;
  answer.refused = true;
  return answer;
}

// For a duplicate, score, best and rank belong to the install that first boarded the replay,
// whoever sends it now.
ScoreAnswer Accepted(const Standing& standing) {
  ScoreAnswer answer;
  answer.body = nlohmann::ordered_json{{Keys::kResult, Keys::kAccepted},
                                       {Keys::kScore, standing.score},
                                       {Keys::kBest, standing.best},
                                       {Keys::kRank, standing.rank},
                                       {Keys::kDuplicate, standing.outcome == Standing::Outcome::Duplicate}}
                    .dump();
  answer.outcome = standing.outcome == Standing::Outcome::Duplicate ? "duplicate" : "accepted";
  return answer;
}

ScoreAnswer Unavailable() {
  ScoreAnswer answer;
  answer.status = 503;
  answer.body = R"({"error":"unavailable"})";
  answer.outcome = "store_failed";
  return answer;
}

}  // namespace

ScoreAnswer ScoreVerifier::Submit(const QueryParams& query, const std::string& replay, int64_t now) {
  const auto installs = query.Values(contract::ScoreRequest::kInstall);
  if (installs.size() != 1 || !CouponCode::IsInstallId(installs[0]))
    return Refused(Why::kBadInstall, "install must be given once, as 32 lowercase hexadecimal digits");
  const auto names = query.Values(contract::ScoreRequest::kName);
  if (names.size() != 1) return Refused(Why::kBadName, "name must be given once");
  if (const auto fault = PlayerName::Fault(names[0])) return Refused(Why::kBadName, *fault);
  if (replay.empty() || replay.size() > contract::ScoreRequest::kMaxReplayBytes)
    return Refused(Why::kInvalidReplay, "the body must be a replay of 1 to " +
                                            std::to_string(contract::ScoreRequest::kMaxReplayBytes) + " bytes");

  // The same bytes again (a resend after a lost answer, or a copy) count once and cost no replay.
  const std::string hash = HexSha256(replay);
  // A lookup that fails also comes back empty; the replay is then played again, and Record still
  // detects the duplicate.
  if (const auto known = store_.Find(hash)) return Accepted(*known);

  const ReplayVerdict verdict = checker_.Check(replay);
  switch (verdict.outcome) {
    case ReplayVerdict::Outcome::Invalid:
      return Refused(Why::kInvalidReplay, verdict.reason);
    case ReplayVerdict::Outcome::Failed: {
      ScoreAnswer answer = Refused(Why::kNotChecked, "the replay could not be played to its end");
      // The worker's own reason goes into the notice only; the player gets the general text above.
      answer.notice = "a replay was not checked: " + verdict.reason;
      return answer;
    }
    case ReplayVerdict::Outcome::Mismatch:
      return Refused(Why::kScoreMismatch, "the replay does not reach the score it records");
    case ReplayVerdict::Outcome::Match:
      break;
  }
  const std::string version = Lower(verdict.dataVersion);
  if (!dataVersions_.count(version))
    return Refused(Why::kUnknownDataVersion, "the replay was played with data " + version +
                                                 ", which this server does not know; update the game");

  ScoreRecord record;
  record.replayHash = hash;
  record.install = installs[0];
  record.name = names[0];
  record.score = verdict.score;  // what the worker saw, never what the file claims
  record.seed = verdict.seed;
  record.dataVersion = version;
  record.at = now;
  const std::string key = store_.DailyKey();
  // The current day is tried first. A run begun at 23:50 and sent at 00:10 matches on the second
  // pass, 86400 seconds back. Without a match `day` stays empty and only the all-time board is
  // touched.
  for (const std::string& day : {DailySeed::Day(now), DailySeed::Day(now - 86400)})
    if (verdict.seed == DailySeed::Of(key, day)) {
      record.day = day;
      break;
    }
  const Standing standing = store_.Record(record);
  if (standing.outcome == Standing::Outcome::Failed) return Unavailable();
  return Accepted(standing);
}

}  // namespace zorblast::server
