// Parsing of the server's JSON answers, stricter than a plain parse where the answer's rules need it:
// - the document must be a JSON object nested at most maxDepth levels deep;
// - a number keeps the kind its text has: with a fraction or an exponent it is a real (number_float),
//   without them an integer. An integer literal too large for 64 bits is kept as an integer that fits
//   no 32-bit field (the largest or smallest 64-bit value), never as a real.
#pragma once
#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

namespace Kelvaran {

class StrictJson {
 public:
  static constexpr int MAX_DEPTH = 64;

  // The object, or nullopt when text is not a JSON object within the depth limit.
  static std::optional<nlohmann::json> ParseObject(std::string_view text, int maxDepth = MAX_DEPTH);

  // A JSON integer that fits in 32 bits.
  static bool IsInt32(const nlohmann::json& value);
  // A JSON number written with a fraction or an exponent.
  static bool IsReal(const nlohmann::json& value) { return value.is_number_float(); }
};

}  // namespace Kelvaran
