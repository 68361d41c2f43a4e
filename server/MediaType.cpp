#include "MediaType.h"

#include <array>
#include <cctype>
#include <string>

namespace zorblast::server {

namespace {

struct Entry {
  std::string_view extension;
  MediaType type;
};

// A browser instantiates WebAssembly by streaming only when it is served as application/wasm.
constexpr std::array kTypes{
    Entry{"html", {"text/html; charset=utf-8", true}},
    Entry{"htm", {"text/html; charset=utf-8", true}},
    Entry{"js", {"text/javascript; charset=utf-8", true}},
    Entry{"mjs", {"text/javascript; charset=utf-8", true}},
    Entry{"css", {"text/css; charset=utf-8", true}},
    Entry{"json", {"application/json", true}},
    Entry{"map", {"application/json", true}},
    Entry{"webmanifest", {"application/manifest+json", true}},
    Entry{"txt", {"text/plain; charset=utf-8", true}},
    Entry{"svg", {"image/svg+xml", true}},
    Entry{"wasm", {"application/wasm", true}},
    Entry{"data", {"application/octet-stream", true}},
    Entry{"bin", {"application/octet-stream", true}},
    Entry{"png", {"image/png", false}},
    Entry{"jpg", {"image/jpeg", false}},
    Entry{"jpeg", {"image/jpeg", false}},
    Entry{"webp", {"image/webp", false}},
    Entry{"ico", {"image/x-icon", true}},
    Entry{"woff2", {"font/woff2", false}},
    Entry{"ttf", {"font/ttf", true}},
    Entry{"ogg", {"audio/ogg", false}},
    Entry{"wav", {"audio/wav", true}},
    Entry{"gz", {"application/gzip", false}},
    Entry{"br", {"application/octet-stream", false}},
};

}  // namespace

MediaType MediaTypeOf(std::string_view fileName) {
  const auto dot = fileName.rfind('.');
  if (dot != std::string_view::npos && dot + 1 < fileName.size() && fileName.size() - dot <= 12) {
    std::string extension(fileName.substr(dot + 1));
    for (char& c : extension) c = char(std::tolower(static_cast<unsigned char>(c)));
    for (const Entry& e : kTypes)
      if (e.extension == extension) return e.type;
  }
  return {"application/octet-stream", false};
}

}  // namespace zorblast::server
