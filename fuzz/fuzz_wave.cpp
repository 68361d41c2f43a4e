// The wave pattern validator: any document is either rejected with problems or yields a pattern whose
// every value lies inside the bounds the emitter relies on.
#include <nlohmann/json.hpp>

#include "FuzzSupport.h"
#include "battle/WavePattern.h"

// Checks one document from the raw JSON parse through to the bounds of every accepted entry. The
// ceilings come from WavePattern's own constants, so changing a limit there moves the check with
// it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using Kelvaran::WavePattern;
  // With exceptions switched off, broken JSON comes back as a discarded value. It is dropped here
  // because the target is the pattern rules, not the JSON parser.
  const auto document = nlohmann::json::parse(fuzz::Text(data, size), nullptr, false);
  if (document.is_discarded()) return 0;
  std::vector<WavePattern::Problem> problems;
  const auto pattern = WavePattern::Parse(document, WavePattern::KIND_COUNT, &problems);
  // Success and complaints exclude each other: a pattern returned along with a problem fails, and
  // so does a refusal without one.
  FUZZ_CHECK(pattern.has_value() == problems.empty());
  if (!pattern) {
    FUZZ_CHECK(!WavePattern::Describe(problems).empty());
    return 0;
  }
  FUZZ_CHECK(!pattern->levels.empty() && pattern->levels.size() <= WavePattern::MAX_LEVELS);
  bool anyEnemy = false;
  for (const auto& level : pattern->levels) {
    FUZZ_CHECK(!level.empty() && level.size() <= WavePattern::MAX_TYPES);
    for (const auto& type : level) {
      FUZZ_CHECK(!type.empty() && type.size() <= WavePattern::MAX_SUBTYPES);
      for (const auto& s : type) {
        FUZZ_CHECK(s.count >= 0 && s.count <= WavePattern::MAX_COUNT);
        FUZZ_CHECK(s.id >= 0 && s.id < WavePattern::KIND_COUNT);
        FUZZ_CHECK(s.term >= 0 && s.term <= WavePattern::MAX_TERM);
        FUZZ_CHECK(s.preDelay >= 0 && s.preDelay <= WavePattern::MAX_DELAY);
        FUZZ_CHECK(s.postDelay >= 0 && s.postDelay <= WavePattern::MAX_DELAY);
        // A single entry may have a count of 0, but a pattern whose entries all have 0 must have
        // been refused.
        anyEnemy = anyEnemy || s.count > 0;
      }
    }
  }
  FUZZ_CHECK(anyEnemy);
  return 0;
}
