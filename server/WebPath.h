// The file a request's path names inside the served folder, or nothing: a path from the network is
// hostile until every segment of it is checked.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace zorblast::server {

inline constexpr size_t kMaxWebPathBytes = 1024;  // as sent, escapes included
inline constexpr size_t kMaxWebSegments = 16;
inline constexpr size_t kMaxWebSegmentBytes = 255;  // a file name on Linux

// The relative path ("index.html", "data/level.bin") for a request path ("/", "/data/level.bin"):
// percent escapes decoded, a path ending in "/" naming that folder's index.html. Nothing for a
// path that is not absolute, too long or too deep, has a bad or NUL escape, control bytes, a
// backslash, an empty segment, or a segment that starts with "." (".", "..", hidden files).
std::optional<std::string> WebPathOf(std::string_view requestPath);

}  // namespace zorblast::server
