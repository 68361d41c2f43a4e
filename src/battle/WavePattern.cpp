/*
 * Turns a JSON wave document into nested vectors in two passes. Validate walks levels, types and
 * subtypes and collects a path and a message for the rules it finds broken. Parse converts only
 * when that list is empty, so its own reads need no checks. Describe shortens such a list to one
 * line of text.
 */
#include "battle/WavePattern.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include <nlohmann/json.hpp>

namespace Kelvaran {
namespace {

using json = nlohmann::json;
using Problems = std::vector<WavePattern::Problem>;

// Extends a JSON pointer by one index: "/2" and 0 give "/2/0", and the empty document path with 2
// gives "/2".
std::string At(const std::string& path, size_t index) { return path + "/" + std::to_string(index); }

// Checks an array level of the document; false when its entries cannot be walked.
bool CheckArray(const json& value, const std::string& path, const char* what, size_t most, Problems& out) {
  if (!value.is_array()) {
    out.push_back({path, std::string("must be an array of ") + what});
    return false;
  }
  if (value.empty()) {
    out.push_back({path, std::string("has no ") + what + " (a random draw needs at least one)"});
    return false;
  }
  // The caller skips the contents on false, so an oversized array costs one message instead of a
  // walk through all its entries.
  if (value.size() > most) {
    out.push_back({path, std::string("has more than ") + std::to_string(most) + " " + what});
    return false;
  }
  return true;
}

// The upper bound is exclusive so that a template count can be passed as it is; the message shows
// the inclusive range, so 0 and 6 read as "0..5".
void CheckInteger(const json& subtype, const char* key, const std::string& path, Problems& out, int min,
                  int maxExclusive) {
  const std::string at = path + "/" + key;
  const auto it = subtype.find(key);
  if (it == subtype.end()) {
    out.push_back({at, "is missing"});
    return;
  }
  if (!it->is_number_integer()) {
    out.push_back({at, "must be an integer"});
    return;
  }
  // Unsigned values above INT64_MAX read back negative here; they are out of range either way.
  const int64_t v = it->is_number_unsigned() && it->get<uint64_t>() > uint64_t(INT64_MAX)
                        ? std::numeric_limits<int64_t>::max()
                        : it->get<int64_t>();
  if (v < min || v >= maxExclusive)
    out.push_back({at, "must be in " + std::to_string(min) + ".." + std::to_string(int64_t(maxExclusive) - 1)});
}

// A missing optional key is no problem, as RealOr later supplies its default; a key that is
// present must pass the same checks whether it is required or not.
void CheckReal(const json& subtype, const char* key, bool required, double max, const std::string& path,
               Problems& out) {
  const std::string at = path + "/" + key;
  const auto it = subtype.find(key);
  if (it == subtype.end()) {
    if (required) out.push_back({at, "is missing"});
    return;
  }
  if (!it->is_number_float()) {
    out.push_back({at, "must be a real number written with a fraction (such as 1.0)"});
    return;
  }
  const double v = it->get<double>();
  // Finite but huge pauses (1e300 s) would hold the emitter for good, as an infinite one would.
  if (!std::isfinite(v) || v < 0 || v > max)
    out.push_back({at, "must be a number of seconds from 0 to " + std::to_string(static_cast<int>(max))});
}

// The fallback covers an absent key only. get throws on a value that is not a number, so this is
// called after validation has passed.
double RealOr(const json& subtype, const char* key, double fallback) {
  const auto it = subtype.find(key);
  return it == subtype.end() ? fallback : it->get<double>();
}

}  // namespace

std::vector<WavePattern::Problem> WavePattern::Validate(const json& pattern, int templateCount) {
  Problems out;
  // Without a usable top level there is nothing to walk. Further down, a bad level or type is
  // skipped with continue, so the problems of its siblings are still reported in the same pass.
  if (!CheckArray(pattern, "", "levels", MAX_LEVELS, out)) return out;
  bool anyEnemy = false;
  for (size_t lv = 0; lv < pattern.size(); ++lv) {
    const std::string lvPath = At("", lv);
    if (!CheckArray(pattern[lv], lvPath, "types", MAX_TYPES, out)) continue;
    for (size_t ty = 0; ty < pattern[lv].size(); ++ty) {
      const std::string tyPath = At(lvPath, ty);
      if (!CheckArray(pattern[lv][ty], tyPath, "subtypes", MAX_SUBTYPES, out)) continue;
      for (size_t st = 0; st < pattern[lv][ty].size(); ++st) {
        const std::string stPath = At(tyPath, st);
        const json& s = pattern[lv][ty][st];
        if (!s.is_object()) {
          out.push_back({stPath, "must be an object with count, id and term"});
          continue;
        }
        // One is added because the bound is exclusive: 1000 passes and 1001 does not. A count of 0
        // is valid for a single group, as long as some other group spawns an enemy.
        CheckInteger(s, "count", stPath, out, 0, MAX_COUNT + 1);
        CheckInteger(s, "id", stPath, out, 0, templateCount);
        CheckReal(s, "term", true, MAX_TERM, stPath, out);
        CheckReal(s, "pre_delay", false, MAX_DELAY, stPath, out);
        CheckReal(s, "post_delay", false, MAX_DELAY, stPath, out);
        // Looked up again because CheckInteger reports only through the list. A positive count
        // beyond the limit may also set the flag, which is harmless: the list is then no longer
        // empty and the final test is skipped.
        const auto count = s.find("count");
        if (count != s.end() && count->is_number_integer() && count->get<int64_t>() > 0) anyEnemy = true;
      }
    }
  }
  // A walkable pattern that never spawns would leave the arena empty for good.
  if (out.empty() && !anyEnemy) out.push_back({"", "spawns no enemy (every count is 0)"});
  return out;
}

std::optional<WavePattern> WavePattern::Parse(const json& pattern, int templateCount, Problems* problems) {
  Problems found = Validate(pattern, templateCount);
  if (!found.empty()) {
    // The caller's list is replaced, not appended to, and a null pointer means that only the
    // verdict is wanted.
    if (problems) *problems = std::move(found);
    return std::nullopt;
  }
  WavePattern result;
  result.levels.reserve(pattern.size());
  for (const json& level : pattern) {
    Level& l = result.levels.emplace_back();
    for (const json& type : level) {
      Type& t = l.emplace_back();
      for (const json& s : type) {
        // Validation has shown that the required keys exist with the right kinds and that count
        // and id lie within int bounds, so at and get neither throw nor truncate here.
        t.push_back({s.at("count").get<int>(), s.at("id").get<int>(), s.at("term").get<double>(),
                     RealOr(s, "pre_delay", 0.0), RealOr(s, "post_delay", 0.0)});
      }
    }
  }
  // A list reused from an earlier failed call would otherwise still hold its old entries after a
  // success.
  if (problems) problems->clear();
  return result;
}

// Five problems give the first three joined by "; " and then "; and 2 more"; an empty list gives
// an empty string.
std::string WavePattern::Describe(const Problems& problems) {
  constexpr size_t kShown = 3;
  std::string text;
  for (size_t i = 0; i < problems.size() && i < kShown; ++i) {
    if (i) text += "; ";
    text += (problems[i].path.empty() ? std::string("(document)") : problems[i].path) + " " + problems[i].message;
  }
  if (problems.size() > kShown) text += "; and " + std::to_string(problems.size() - kShown) + " more";
  return text;
}

}  // namespace Kelvaran
