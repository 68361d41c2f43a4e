/*
 * Chooses and applies the compression of an answer. AcceptedEncodings splits the header at commas,
 * takes each item's weight from Quality and returns the usable encodings in the client's order;
 * Compress then packs the whole buffer in one call to zlib or brotli. The functions share no
 * state, and a library failure comes back as nullopt, never as partial output.
 */
#include "ContentEncoding.h"

#include <brotli/encode.h>
#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace zorblast::server {

namespace {

std::string_view Trim(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

bool SameToken(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// A q value ("0", "0.5", "1.000"); a malformed one counts as 1, as if it were absent.
double Quality(std::string_view parameters) {
  for (size_t start = 0; start < parameters.size();) {
    size_t end = parameters.find(';', start);
    if (end == std::string_view::npos) end = parameters.size();
    const std::string_view p = Trim(parameters.substr(start, end - start));
    if (p.size() >= 2 && (p[0] == 'q' || p[0] == 'Q') && p[1] == '=') {
      // Copied into a string because strtod needs a terminating zero, which a string_view does not
      // promise. Five characters are enough for three decimals, as in "0.125".
      const std::string value(p.substr(2, 5));
      char* stop = nullptr;
      const double q = std::strtod(value.c_str(), &stop);
      // A value such as "q=7" or "q=x" is passed over and the search goes on to the next
      // parameter, ending at 1 if none is usable.
      if (stop != value.c_str() && q >= 0 && q <= 1) return q;
    }
    start = end + 1;
  }
  return 1;
}

std::optional<std::string> Gzip(std::string_view bytes) {
  z_stream z{};
  // 15 is zlib's largest window; adding 16 makes it write a gzip header and trailer instead of its
  // own zlib wrapping.
  if (deflateInit2(&z, 6, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) return std::nullopt;
  // deflateBound is the worst case for this input, so the single Z_FINISH call below has room to
  // finish; a result other than Z_STREAM_END is a failure.
  std::string out(deflateBound(&z, uLong(bytes.size())), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  z.avail_in = uInt(bytes.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = uInt(out.size());
  const int result = deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  if (result != Z_STREAM_END) return std::nullopt;
  return out;
}

std::optional<std::string> Brotli(std::string_view bytes) {
  size_t size = BrotliEncoderMaxCompressedSize(bytes.size());
  if (size == 0) return std::nullopt;
  std::string out(size, '\0');
  // `size` goes in as the buffer's capacity and comes out as the compressed length, which the
  // resize below relies on.
  if (!BrotliEncoderCompress(5, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, bytes.size(),
                             reinterpret_cast<const uint8_t*>(bytes.data()), &size,
                             reinterpret_cast<uint8_t*>(out.data())))
    return std::nullopt;
  out.resize(size);
  return out;
}

}  // namespace

const char* TokenOf(ContentEncoding encoding) { return encoding == ContentEncoding::kBrotli ? "br" : "gzip"; }
const char* SuffixOf(ContentEncoding encoding) { return encoding == ContentEncoding::kBrotli ? ".br" : ".gz"; }

std::vector<ContentEncoding> AcceptedEncodings(std::string_view acceptEncoding) {
  // Keeping -1 apart from 0 lets a refusal outrank the wildcard: "br;q=0, *" leaves brotli at 0,
  // and only gzip takes the 1 from "*".
  double brotli = -1, gzip = -1, any = -1;  // -1: not named
  for (size_t start = 0; start < acceptEncoding.size();) {
    size_t end = acceptEncoding.find(',', start);
    if (end == std::string_view::npos) end = acceptEncoding.size();
    const std::string_view item = Trim(acceptEncoding.substr(start, end - start));
    const size_t semicolon = item.find(';');
    const std::string_view token = Trim(item.substr(0, semicolon));
    const double q = semicolon == std::string_view::npos ? 1 : Quality(item.substr(semicolon + 1));
    if (SameToken(token, "br")) brotli = q;
    else if (SameToken(token, "gzip") || SameToken(token, "x-gzip")) gzip = q;
    else if (token == "*") any = q;
    start = end + 1;
  }
  // Without a "*" item `any` is still -1, so an encoding the client did not name stays negative
  // and is left out below.
  if (brotli < 0) brotli = any;
  if (gzip < 0) gzip = any;
  std::vector<ContentEncoding> accepted;
  // The two brotli tests exclude each other, so it is added once at most. For "gzip, br;q=0.5" the
  // first fails (0.5 < 1), gzip goes in, then brotli after it.
  if (brotli > 0 && brotli >= gzip) accepted.push_back(ContentEncoding::kBrotli);
  if (gzip > 0) accepted.push_back(ContentEncoding::kGzip);
  if (brotli > 0 && brotli < gzip) accepted.push_back(ContentEncoding::kBrotli);
  return accepted;
}

std::optional<std::string> Compress(ContentEncoding encoding, std::string_view bytes) {
  return encoding == ContentEncoding::kBrotli ? Brotli(bytes) : Gzip(bytes);
}

}  // namespace zorblast::server
