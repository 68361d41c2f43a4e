// PNG encoding of raw 8-bit pictures through libpng: screenshots, the share image and test frames.
// No window system here; callers hand in pixels they read from wherever they draw.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// Rows top to bottom, tightly packed, `channels` bytes per pixel: 3 (RGB) or 4 (RGBA, straight alpha).
struct RasterImage {
  int width = 0;
  int height = 0;
  int channels = 3;
  std::vector<uint8_t> pixels;

  bool valid() const {
    return width > 0 && height > 0 && (channels == 3 || channels == 4) &&
           pixels.size() == static_cast<size_t>(width) * static_cast<size_t>(height) * static_cast<size_t>(channels);
  }
  const uint8_t* at(int x, int y) const {
    return pixels.data() + (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) *
                               static_cast<size_t>(channels);
  }
};

class PngWriter {
 public:
  // zlib level 1: a full 540x960 frame encodes in about a quarter of the default level's time for a
  // file only a little larger, which is what a frame-time budget wants.
  static constexpr int kFastLevel = 1;

  // The PNG bytes of image; nullopt (reason in *error) when the image is malformed.
  static std::optional<std::string> Encode(const RasterImage& image, int level = kFastLevel, std::string* error = nullptr);
  // Writes path through a temporary file and a rename, so a reader never sees half a picture. Creates
  // the folder. False (reason in *error) on a malformed image or a file that cannot be written.
  static bool WriteFile(const std::string& path, const RasterImage& image, int level = kFastLevel,
                        std::string* error = nullptr);
};

}  // namespace engine
