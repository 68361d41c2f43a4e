/*
 * Splits the query part of a request target at each '&' and at a pair's first '=', then decodes
 * both sides, so Values compares decoded text.
 */
#include "QueryParams.h"

namespace zorblast::server {
namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Works in one pass, so a decoded '%' is not read again: "%2541" becomes "%41".
std::string Decode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '+') {
      out += ' ';
    } else if (text[i] == '%' && i + 2 < text.size() && HexDigit(text[i + 1]) >= 0 && HexDigit(text[i + 2]) >= 0) {
      out += char(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2]));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace

QueryParams QueryParams::FromTarget(std::string_view target) {
  QueryParams query;
  const size_t mark = target.find('?');
  if (mark == std::string_view::npos) return query;
  std::string_view rest = target.substr(mark + 1);
  // Without a '#', find gives npos and substr keeps everything.
  rest = rest.substr(0, rest.find('#'));
  while (!rest.empty()) {
    const size_t amp = rest.find('&');
    const std::string_view pair = rest.substr(0, amp);
    rest = amp == std::string_view::npos ? std::string_view() : rest.substr(amp + 1);
    if (pair.empty()) continue;
    // Split before decoding, so an encoded %26 or %3D stays data. "a=b=c" gives a the value "b=c",
    // and a bare "a" gets an empty one.
    const size_t eq = pair.find('=');
    query.params_.emplace_back(Decode(pair.substr(0, eq)),
                               eq == std::string_view::npos ? std::string() : Decode(pair.substr(eq + 1)));
  }
  return query;
}

std::vector<std::string> QueryParams::Values(std::string_view key) const {
  std::vector<std::string> values;
  for (const auto& [k, v] : params_)
    if (k == key) values.push_back(v);
  return values;
}

}  // namespace zorblast::server
