/*
 * Turns a JSON configuration into two prepared strings of members, one with the wave pattern and
 * its version and one without, so that answering a request takes only a timestamp and a copy.
 * FromText parses the text, has Check test it against the game's rules and builds both strings; a
 * failure gives null and a reason, to which Load adds the path. Render then picks a string by the
 * version the client already holds.
 */
#include "ConfigDocument.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>

#include <nlohmann/json.hpp>

#include "battle/WavePattern.h"
#include "platform/core/JsonFault.h"

namespace zorblast::server {
namespace {

using json = nlohmann::json;

bool IsInt32(const json& v) {
  if (!v.is_number_integer()) return false;
  if (v.is_number_unsigned()) return v.get<uint64_t>() <= uint64_t(std::numeric_limits<int32_t>::max());
  const int64_t n = v.get<int64_t>();
  return n >= std::numeric_limits<int32_t>::min() && n <= std::numeric_limits<int32_t>::max();
}

// A real as the game reads one: a number written with a fraction or an exponent, which the parser
// keeps as a floating-point value.
bool IsReal(const json& v) { return v.is_number_float() && std::isfinite(v.get<double>()); }

bool IsRealArray(const json& v, size_t size) {
  if (!v.is_array() || v.size() != size) return false;
  // One whole number is enough to refuse the array: [1.0, 2.0, 3] fails on the 3.
  for (const json& e : v)
    if (!IsReal(e)) return false;
  return true;
}

// The first rule of the document that the game would trip over, or "".
std::string Check(const json& doc) {
  if (!doc.is_object()) return "the document must be a JSON object";
  if (doc.contains("timestamp")) return "/timestamp is set by the server from its clock; remove it from the file";
  const auto pattern = doc.find("wave_pattern");
  if (pattern == doc.end()) return "/wave_pattern is missing";
  const auto problems = Kelvaran::WavePattern::Validate(*pattern);
  if (!problems.empty()) {
    // The pattern's problems are all joined into one message, while the other rules stop at the
    // first fault.
    std::string text;
    for (const auto& p : problems) text += (text.empty() ? "" : "; ") + ("/wave_pattern" + p.path + " " + p.message);
    return text;
  }
  const auto version = doc.find("wave_version");
  if (version == doc.end() || !IsInt32(*version)) return "/wave_version must be a 32-bit integer";
  const auto ratio = doc.find("rubi_drop_ratio");
  // The type test comes first because get throws on a value that is not a number, such as a
  // string.
  if (ratio == doc.end() || !IsInt32(*ratio) || ratio->get<int64_t>() < 0 || ratio->get<int64_t>() > 1000)
    return "/rubi_drop_ratio must be an integer in 0..1000 (per mille)";
  const auto delays = doc.find("emit_delays");
  if (delays == doc.end() || !IsRealArray(*delays, 3))
    return "/emit_delays must be an array of 3 reals written with a fraction (such as 1.0)";
  for (const json& d : *delays)
    if (d.get<double>() < 0) return "/emit_delays must not hold a negative pause";
  const auto weight = doc.find("wave_delay_weight");
  if (weight == doc.end() || !IsReal(*weight))
    return "/wave_delay_weight must be a real written with a fraction (such as 0.2)";
  // Empty is allowed: then no interstitial is ever due.
  const auto periods = doc.find("interstitial_period");
  if (periods == doc.end() || !periods->is_array()) return "/interstitial_period must be an array of integers";
  for (const json& p : *periods)
    if (!IsInt32(p) || p.get<int64_t>() < 0) return "/interstitial_period must hold integers of 0 or more";
  const auto delay = doc.find("interstitial_delay");
  if (delay == doc.end() || !IsRealArray(*delay, 2))
    return "/interstitial_delay must be an array of 2 reals written with a fraction (such as 1.0)";
  // Equal bounds pass, which makes the delay fixed.
  if ((*delay)[0].get<double>() > (*delay)[1].get<double>())
    return "/interstitial_delay must list the minimum first";
  // Optional: the game holds interstitials for this many seconds after a rewarded advertisement.
  const auto gap = doc.find("interstitial_reward_gap");
  if (gap != doc.end() && (!IsInt32(*gap) || gap->get<int64_t>() < 0))
    return "/interstitial_reward_gap must be a whole number of seconds, 0 or more";
  const auto ads = doc.find("disableAllAds");
  if (ads != doc.end() && !ads->is_boolean()) return "/disableAllAds must be true or false";
  return "";
}

// Strips the outer braces of the compact dump, so {"a":1,"b":2} becomes "a":1,"b":2 and an empty
// object becomes empty text. The argument must be an object.
std::string Members(const nlohmann::ordered_json& object) {
  const std::string text = object.dump();
  return text.substr(1, text.size() - 2);
}

}  // namespace

std::shared_ptr<const ConfigDocument> ConfigDocument::FromText(const std::string& text, std::string* error) {
  // With exceptions turned off, bad text gives a discarded value instead of a throw.
  json doc = json::parse(text, nullptr, false);
  if (doc.is_discarded()) {
    *error = "not valid JSON " + engine::JsonFault(text);
    return nullptr;
  }
  if (std::string fault = Check(doc); !fault.empty()) {
    *error = fault;
    return nullptr;
  }
  // The file's key order is kept in the answer so that it reads like the file.
  nlohmann::ordered_json ordered = nlohmann::ordered_json::parse(text);
  auto result = std::make_shared<ConfigDocument>();
  result->waveVersion_ = doc["wave_version"].get<int64_t>();
  result->withPattern_ = Members(ordered);
  // The game drops a larger answer unread, so such a document would leave every game unconfigured.
  const size_t largest = result->withPattern_.size() + std::strlen("{\"timestamp\":-9223372036854775808,}");
  // The bound assumes the longest timestamp, the 20 characters of the smallest int64_t, which with
  // the fixed parts makes 35 bytes beyond the members. The string without the pattern is shorter,
  // so this one test covers both answers.
  if (largest > kMaxAnswerBytes) {
    *error = "the answer would be " + std::to_string(largest) + " bytes; the game refuses one over 1 MiB (" +
             std::to_string(kMaxAnswerBytes) + " bytes)";
    return nullptr;
  }
  // The erasures must follow the building of withPattern_, which needs both members.
  ordered.erase("wave_pattern");
  ordered.erase("wave_version");
  result->withoutPattern_ = Members(ordered);
  return result;
}

std::shared_ptr<const ConfigDocument> ConfigDocument::Load(const std::string& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = path + ": cannot be read";
    return nullptr;
  }
  std::ostringstream text;
  // An empty file leaves the text empty, which FromText refuses as invalid JSON.
  text << in.rdbuf();
  auto doc = FromText(text.str(), error);
  if (!doc) *error = path + ": " + *error;
  return doc;
}

std::string ConfigDocument::Render(std::optional<int64_t> clientVersion, int64_t now) const {
  // A client that sends no version compares unequal and gets the pattern, as does one whose
  // version differs in either direction.
  const std::string& members = clientVersion == waveVersion_ ? withoutPattern_ : withPattern_;
  std::string out;
  // The fixed parts take 15 characters, which leaves 17 for the number; a longer one only makes
  // the string grow.
  out.reserve(members.size() + 32);
  out += "{\"timestamp\":";
  out += std::to_string(now);
  // Without members a comma would leave {"timestamp":5,} which is not valid JSON.
  if (!members.empty()) out += ',';
  out += members;
  out += '}';
  return out;
}

}  // namespace zorblast::server
