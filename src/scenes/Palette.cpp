/*
 * Turns the palette's JSON into a map from name to colour, strictly: one bad entry fails the whole
 * palette with an error naming it. Load fetches the packed text and hands it to Parse, keeping the
 * last result for as long as the text stays the same. Find then answers from the map.
 */
#include "scenes/Palette.h"

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/store/DataError.h"
#include "scenes/DataJson.h"
#include "platform/store/Resources.h"

namespace scenes {
namespace {

// True for an empty string too; the caller checks the length.
bool IsHexDigits(std::string_view s) {
  return s.find_first_not_of("0123456789abcdefABCDEF") == std::string_view::npos;
}

engine::Color Colour(const std::string& name, const nlohmann::json& v) {
  const auto fail = [&name](const std::string& why) {
    throw engine::DataError(std::string("palette file '") + Palette::kFile + "', colour '" + name + "': " + why);
  };
  if (v.is_string()) {
    const std::string s = v.get<std::string>();
    // The emptiness test comes first so that s[0] is a real character; 7 and 9 are '#' plus 6 or 8
    // digits.
    if (s.size() < 1 || s[0] != '#' || (s.size() != 7 && s.size() != 9) || !IsHexDigits(s.substr(1)))
      fail("\"" + s + "\" is not #rrggbb or #rrggbbaa");
    return engine::Color::FromHex(s.c_str());
  }
  if (v.is_array() && (v.size() == 3 || v.size() == 4)) {
    // Alpha starts at 1, so [1, 0, 0] gives an opaque red.
    float c[4] = {0, 0, 0, 1};
    for (size_t i = 0; i < v.size(); ++i) {
      // The type is tested first, because get<double> on a string would throw the JSON library's
      // own error instead of a DataError.
      if (!v[i].is_number() || v[i].get<double>() < 0 || v[i].get<double>() > 1) fail("expected fractions from 0 to 1");
      c[i] = v[i].get<float>();
    }
    return {c[0], c[1], c[2], c[3]};
  }
  fail("expected \"#rrggbb\", \"#rrggbbaa\" or [r, g, b(, a)]");
  // Not reached, since fail throws; it gives the function a return on this path.
  return {};
}

}  // namespace

Palette Palette::Parse(std::string_view text) {
  const std::string where = std::string("palette file '") + kFile + "'";
  const nlohmann::json json = ParseDataJson(where, text);
  if (!json.is_object() || json.size() != 1 || !json.contains("colors") || !json["colors"].is_object())
    throw engine::DataError(where + ", field 'colors': expected {\"colors\": {\"<name>\": <colour>, ...}} and nothing else");
  Palette p;
  for (const auto& [name, value] : json["colors"].items()) p.colors_.emplace(name, Colour(name, value));
  return p;
}

Palette Palette::Load() {
  const auto text = engine::Resources::LoadText("palette");
  if (!text) throw engine::DataError(std::string("palette file '") + kFile + "' is not among the packed resources");
  // Parsed once per text: every scene build (every run of a headless study) asks again.
  static std::string keptText;
  static std::optional<Palette> kept;
  if (!kept || keptText != *text) {
    // If Parse throws, kept and keptText still hold the previous matching pair.
    kept = Parse(*text);
    keptText = *text;
  }
  return *kept;
}

// The pointer leads into this palette's map, so it is valid only while the palette lives; keep the
// result of Load in a variable before calling this.
const engine::Color* Palette::Find(std::string_view name) const {
  auto it = colors_.find(name);
  return it == colors_.end() ? nullptr : &it->second;
}

}  // namespace scenes
