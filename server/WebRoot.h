// The web build's folder, served at every path that is not the API's, on the same origin as /config
// and /verifyCoupon.
//
// Only regular files inside the folder are served: the path is checked segment by segment
// (WebPathOf) and opened beneath the folder by the kernel, so a symbolic link that leads out of it is
// refused however it is spelled. A file is streamed from its descriptor; its precompressed copy beside
// it (NAME.br, NAME.gz, no older than NAME) is chosen by Accept-Encoding, else a compressible file up
// to a bound is compressed once and kept. Files whose names carry a content hash are cached by
// browsers for a year; every other one is revalidated (ETag, Last-Modified, 304). Every answer carries
// the cross-origin isolation headers the game's worker threads need.
#pragma once
#include <memory>
#include <string>

#include "CompressionCache.h"
#include "HttpService.h"

struct stat;

namespace zorblast::server {

class WebRoot {
 public:
  static constexpr uint64_t kMaxFileBytes = 512ull << 20;     // larger files are not served at all
  static constexpr uint64_t kMaxCompressedSource = 16 << 20;  // larger ones only precompressed
  static constexpr size_t kCacheBytes = 64 << 20;

  // Nothing, with *error, when dir is not a folder this process can read.
  static std::unique_ptr<WebRoot> Open(const std::string& dir, std::string* error);

  // GET and HEAD; another method is answered 405. Runs on the file pool: it may read and compress.
  HttpService::Answer Serve(const HttpService::Request& request);

 private:
  explicit WebRoot(std::string dir) : dir_(std::move(dir)) {}
  // Switches answer's body to the encoding the client prefers that is at hand: a precompressed copy
  // beside the file no older than it, else the file compressed here and kept. The encoding's token,
  // or nullptr when the file goes as it is.
  const char* Encode(int root, const std::string& relative, const struct stat& info, const std::string& version,
                     const HttpService::Request& request, HttpService::Answer& answer);

  // The folder is opened again for each request, so that a rebuild that replaces it is served at once.
  const std::string dir_;
  CompressionCache cache_{kCacheBytes};
};

// True when a file name carries a content hash: a part of at least 8 hex digits between dots, dashes
// or underscores ("zorblast.3f9a1c2e.wasm", "data-0d41e7b29c.bin").
bool IsHashedName(std::string_view fileName);

}  // namespace zorblast::server
