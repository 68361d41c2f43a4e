#include "platform/core/JsonFault.h"

#include <nlohmann/json.hpp>

namespace engine {

std::string JsonFault(std::string_view text) {
  try {
    [[maybe_unused]] const auto parsed = nlohmann::json::parse(text);
    return {};
  } catch (const nlohmann::json::parse_error& e) {
    // what() reads "[json.exception.parse_error.101] parse error at line 2, column 3: syntax error ...".
    const std::string what = e.what();
    const size_t at = what.find("at line ");
    return at == std::string::npos ? "at byte " + std::to_string(e.byte) + ": " + what : what.substr(at);
  } catch (const nlohmann::json::exception& e) {
    // A number too large for a double (out_of_range.406) stops the parse without a position.
    return e.what();
  }
}

}  // namespace engine
