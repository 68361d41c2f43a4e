/*
 * Turns the packed camera text into a checked CameraFrame. Load fetches the text and hands it to
 * Parse, which accepts one JSON object with exactly two numeric fields and throws a DataError at
 * the first check that fails, so a half-filled frame is not returned.
 */
#include "scenes/CameraFrame.h"

#include <string>

#include <nlohmann/json.hpp>

#include "platform/store/DataError.h"
#include "scenes/DataJson.h"
#include "platform/store/Resources.h"

namespace scenes {

CameraFrame CameraFrame::Parse(std::string_view text) {
  const std::string where = std::string("camera file '") + kFile + "'";
  const nlohmann::json json = ParseDataJson(where, text);
  if (!json.is_object()) throw engine::DataError(where + ": expected {\"centerY\": y, \"halfHeight\": h}");
  // Refusing unknown keys first means a misspelt "halfheight" is reported under its own name and
  // not as a missing halfHeight.
  for (const auto& [key, value] : json.items())
    if (key != "centerY" && key != "halfHeight") throw engine::DataError(where + ", field '" + key + "': unknown field");
  CameraFrame frame;
  for (auto [field, out] : {std::pair{"centerY", &frame.centerY}, std::pair{"halfHeight", &frame.halfHeight}}) {
    if (!json.contains(field) || !json[field].is_number())
      throw engine::DataError(where + ", field '" + field + "': missing or not a number");
    *out = json[field].get<float>();
  }
  // centerY may be zero or negative, but a height of 0 or less would leave no picture.
  if (frame.halfHeight <= 0) throw engine::DataError(where + ", field 'halfHeight': must be above 0");
  return frame;
}

CameraFrame CameraFrame::Load() {
  const auto text = engine::Resources::LoadText("camera");
  if (!text) throw engine::DataError(std::string("camera file '") + kFile + "' is not among the packed resources");
  return Parse(*text);
}

}  // namespace scenes
