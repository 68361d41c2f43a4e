// Palette: the named colours of the screens (assets/layouts/palette.json), so a colour is written once
// and a layout names it. The file is {"colors": {"<name>": <colour>, ...}} where a colour is "#rrggbb",
// "#rrggbbaa" or an array [r, g, b] / [r, g, b, a] of fractions 0..1.
#pragma once
#include <map>
#include <string>
#include <string_view>

#include "platform/core/Math.h"

namespace scenes {

class Palette {
 public:
  // The packed file name the errors name.
  static constexpr const char* kFile = "palette.json";

  // Throws engine::DataError naming the file, the colour and what is wrong.
  static Palette Parse(std::string_view text);
  // The packed palette (resource "palette"); throws engine::DataError when it is missing or broken.
  static Palette Load();

  // The colour called name, null when there is none.
  const engine::Color* Find(std::string_view name) const;
  bool operator==(const Palette&) const = default;

 private:
  std::map<std::string, engine::Color, std::less<>> colors_;
};

}  // namespace scenes
