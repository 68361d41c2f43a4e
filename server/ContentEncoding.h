// The compressions a static file is served in: gzip for every browser, brotli where it is accepted
// (smaller by a fifth or so on JavaScript and WebAssembly).
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zorblast::server {

enum class ContentEncoding { kBrotli, kGzip };

const char* TokenOf(ContentEncoding encoding);   // "br", "gzip": Content-Encoding's value
const char* SuffixOf(ContentEncoding encoding);  // ".br", ".gz": a precompressed file beside the original

// The encodings an Accept-Encoding value accepts, the client's most wanted first (brotli before gzip
// when it wants both as much); none for an empty or absent header, "identity" or q=0.
std::vector<ContentEncoding> AcceptedEncodings(std::string_view acceptEncoding);

// The bytes compressed (brotli at a middle quality: fast enough to do on a request), or nothing if
// the library failed.
std::optional<std::string> Compress(ContentEncoding encoding, std::string_view bytes);

}  // namespace zorblast::server
