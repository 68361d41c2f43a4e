// The JSON of a scene data file, or a DataError that starts with where and says why it does not parse.
#pragma once
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/store/DataError.h"

namespace scenes {

inline nlohmann::json ParseDataJson(const std::string& where, std::string_view text) {
  try {
    return nlohmann::json::parse(text);
  } catch (const nlohmann::json::parse_error& e) {
    throw engine::DataError(where + ": not valid JSON: " + e.what());
  }
}

}  // namespace scenes
