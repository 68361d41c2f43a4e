// Pixels kept in the form quickest to decode, which the packer gives the sprites the first frame draws
// (the loading backdrop's megabytes): a PNG inflates as one stream on one thread and is then converted,
// while these bands inflate on several threads at once straight into the renderer's pixel format.
//
// Layout, integers little-endian:
//   magic "ZBND", u32 width, u32 height, u32 bandRows, u32 compressed size of each band in order,
//   then the bands. Band i holds rows [i * bandRows, (i + 1) * bandRows) (the last one may be shorter):
//   4 bytes a pixel in the order blue, green, red, alpha (ARGB8888 in a little-endian word, straight
//   alpha), each row after the band's first stored as its byte-wise difference from the row above
//   (modulo 256), the band deflated as one zlib stream of its own.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/media/PngWriter.h"

namespace engine {

class BandedPixels {
 public:
  static constexpr std::string_view kMagic = "ZBND";
  static constexpr int kBandRows = 64;

  struct Header {
    int width = 0, height = 0, bandRows = 0;
  };
  // The size the bytes describe; nullopt when they are not banded pixels, or their header is
  // inconsistent (a side above Sprite::kMaxSide, band sizes past the end).
  static std::optional<Header> ReadHeader(std::string_view bytes);
  static bool Is(std::string_view bytes) { return bytes.substr(0, kMagic.size()) == kMagic; }

  // An 8-bit RGB or RGBA image in this form; nullopt when the image is malformed.
  static std::optional<std::string> Encode(const RasterImage& image, int bandRows = kBandRows);
  // Fills out (width * height pixels, 0xAARRGGBB words, rows top to bottom) on up to `threads` threads.
  // False when the bytes are not banded pixels or a band does not inflate to its rows; out is then
  // partly written.
  static bool Decode(std::string_view bytes, uint32_t* out, unsigned threads);
};

}  // namespace engine
