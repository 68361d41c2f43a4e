// PNG decoding through libpng into 8-bit RGB or RGBA, for tests and tools that look at frames.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "platform/media/PngWriter.h"

namespace engine {

class PngReader {
 public:
  // Any PNG (palette, grey, 16-bit, interlaced) as 8-bit RGB, or RGBA when it has transparency.
  // nullopt (reason in *error) when the bytes are not a readable PNG.
  static std::optional<RasterImage> Decode(std::string_view bytes, std::string* error = nullptr);
  static std::optional<RasterImage> ReadFile(const std::string& path, std::string* error = nullptr);
};

}  // namespace engine
