// The wave pattern in typed form, and the validator that stands between a JSON document (packed,
// stored or delivered remotely) and the emitter.
//
//   pattern  = [ level, ... ]          levels, walked in order and then cycled
//   level    = [ type, ... ]           one type is drawn at random per pass
//   type     = [ subtype, ... ]        groups, walked in order
//   subtype  = { "count": int, "id": int, "term": real, "pre_delay": real?, "post_delay": real? }
//
// Integers must be JSON integers and reals JSON numbers with a fraction part (1.0, not 1): the
// configuration server writes them that way, so a mismatch means a broken document. Unknown keys are
// ignored, so a newer server can add fields. A document is accepted whole or not at all.
//
// Counts, times and sizes are bounded (the limits below, listed in assets/waveInfo.md): a pattern is
// data from outside the binary, and a finite but absurd value (a 1e300 s pause, two billion enemies in
// a group) would freeze a run as surely as a broken document. The packed, the stored and the served
// pattern all pass this one validator.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace Kelvaran {

class WavePattern {
 public:
  // Enemy templates the main scene provides (ids 0..5).
  static constexpr int KIND_COUNT = 6;
  // Bounds of a valid pattern: enemies per group, seconds of "term" and of each pause, array sizes.
  static constexpr int MAX_COUNT = 1000;
  static constexpr double MAX_TERM = 30;
  static constexpr double MAX_DELAY = 60;
  static constexpr size_t MAX_LEVELS = 100;
  static constexpr size_t MAX_TYPES = 20;
  static constexpr size_t MAX_SUBTYPES = 50;

  struct SubType {
    int count = 0;
    int id = 0;
    double term = 0;
    double preDelay = 0;
    double postDelay = 0;
  };
  using Type = std::vector<SubType>;
  using Level = std::vector<Type>;

  struct Problem {
    std::string path;  // JSON pointer of the offending value ("" for the document itself)
    std::string message;
  };

  // Every rule the document breaks, in document order; empty when it can be walked safely.
  static std::vector<Problem> Validate(const nlohmann::json& pattern, int templateCount = KIND_COUNT);
  // The typed pattern, or nullopt (with the problems in *problems) when the document is invalid.
  static std::optional<WavePattern> Parse(const nlohmann::json& pattern, int templateCount = KIND_COUNT,
                                          std::vector<Problem>* problems = nullptr);
  // One line for a log or an error text: the first few problems and how many there are.
  static std::string Describe(const std::vector<Problem>& problems);

  std::vector<Level> levels;
};

}  // namespace Kelvaran
