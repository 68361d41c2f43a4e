#include "WebPath.h"

namespace zorblast::server {

namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::optional<std::string> Decode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    if (i + 2 >= text.size()) return std::nullopt;
    const int high = HexValue(text[i + 1]), low = HexValue(text[i + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    out += char(high * 16 + low);
    i += 2;
  }
  return out;
}

}  // namespace

std::optional<std::string> WebPathOf(std::string_view requestPath) {
  if (requestPath.empty() || requestPath[0] != '/' || requestPath.size() > kMaxWebPathBytes) return std::nullopt;
  // Decoded before it is split, so that an escaped "/" or "." is checked like a plain one.
  auto decoded = Decode(requestPath.substr(1));
  if (!decoded) return std::nullopt;
  std::string path = std::move(*decoded);
  if (path.empty() || path.back() == '/') path += "index.html";
  size_t segments = 0;
  for (size_t start = 0; start <= path.size();) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    const std::string_view segment = std::string_view(path).substr(start, end - start);
    if (segment.empty() || segment.size() > kMaxWebSegmentBytes || segment[0] == '.' || ++segments > kMaxWebSegments)
      return std::nullopt;
    for (const char c : segment) {
      const auto byte = static_cast<unsigned char>(c);
      if (byte < 0x20 || byte == 0x7f || c == '\\') return std::nullopt;
    }
    start = end + 1;
  }
  return path;
}

}  // namespace zorblast::server
