/*
 * Turns JSON text into a DOM through the library's event parser, with a handler in between that
 * can stop it. ParseObject drives a Builder, which counts nesting, adjusts oversized integers and
 * passes each event on to the library's own DOM builder. An event that returns false ends the
 * parse, and the caller gets nullopt rather than an exception. IsInt32 then tests single values
 * and relies on the number kinds kept here.
 */
#include "startup/StrictJson.h"

#include <cstdint>
#include <limits>
#include <string>

namespace Kelvaran {
namespace {

using json = nlohmann::json;

// The library's DOM builder with a depth limit and literal-faithful number kinds.
class Builder {
 public:
  Builder(json& root, int maxDepth) : dom_(root, false), maxDepth_(maxDepth) {}

  bool null() { return dom_.null(); }
  bool boolean(bool v) { return dom_.boolean(v); }
  bool number_integer(json::number_integer_t v) { return dom_.number_integer(v); }
  bool number_unsigned(json::number_unsigned_t v) { return dom_.number_unsigned(v); }
  bool number_float(json::number_float_t v, const json::string_t& text) {
    // The parser also sends integers here once 64 bits cannot hold them: 18446744073709551616 has
    // no point or exponent, so it becomes 9223372036854775807.
    if (text.find_first_of(".eE") == std::string::npos) {
      // An integer literal beyond 64 bits: still an integer, one no field accepts.
      const auto big = text.front() == '-' ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
      return dom_.number_integer(big);
    }
    return dom_.number_float(v, text);
  }
  bool string(json::string_t& v) { return dom_.string(v); }
  bool binary(json::binary_t& v) { return dom_.binary(v); }
  // With a limit of 1, {"a":[]} opens its object at depth 1 and is refused at the array, depth 2.
  bool start_object(std::size_t n) { return ++depth_ <= maxDepth_ && dom_.start_object(n); }
  bool key(json::string_t& k) { return dom_.key(k); }
  bool end_object() {
    --depth_;
    return dom_.end_object();
  }
  bool start_array(std::size_t n) { return ++depth_ <= maxDepth_ && dom_.start_array(n); }
  bool end_array() {
    --depth_;
    return dom_.end_array();
  }
  bool parse_error(std::size_t position, const std::string& token, const nlohmann::detail::exception& e) {
    failed_ = true;
    return dom_.parse_error(position, token, e);
  }
  bool failed() const { return failed_ || dom_.is_errored(); }

 private:
  nlohmann::detail::json_sax_dom_parser<json> dom_;
  int maxDepth_;
  int depth_ = 0;
  bool failed_ = false;
};

}  // namespace

std::optional<json> StrictJson::ParseObject(std::string_view text, int maxDepth) {
  json root;
  Builder builder(root, maxDepth);
  // The last two arguments make text after the value an error, and comments too.
  const bool ok = json::sax_parse(text.begin(), text.end(), &builder, json::input_format_t::json, true, false);
  if (!ok || builder.failed() || !root.is_object()) return std::nullopt;
  return root;
}

bool StrictJson::IsInt32(const json& value) {
  // Unsigned values go first: 18446744073709551615 read as int64_t would turn into -1 and pass the
  // range check below.
  if (value.is_number_unsigned()) return value.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int32_t>::max());
  if (!value.is_number_integer()) return false;
  const int64_t v = value.get<int64_t>();
  return v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max();
}

}  // namespace Kelvaran
