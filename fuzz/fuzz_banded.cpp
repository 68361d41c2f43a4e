// Banded pixels, the packed form of the loading backdrop: any bytes are refused, or fill exactly the
// pixels their header promises.
#include <vector>

#include "FuzzSupport.h"
#include "platform/media/BandedPixels.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes = fuzz::Text(data, size);
  const auto header = engine::BandedPixels::ReadHeader(bytes);
  if (!header) return 0;
  FUZZ_CHECK(header->width > 0 && header->height > 0 && header->bandRows > 0);
  // A header may honestly promise a large picture from a few bytes; decoding one costs memory, not
  // coverage.
  const size_t pixels = size_t(header->width) * size_t(header->height);
  if (pixels > (size_t(1) << 20)) return 0;
  // A guard word after the picture: a decode that writes past its rows breaks it (or trips ASan).
  std::vector<uint32_t> out(pixels + 1, 0);
  out[pixels] = 0xC0FFEE11u;
  engine::BandedPixels::Decode(bytes, out.data(), 3);
  FUZZ_CHECK(out[pixels] == 0xC0FFEE11u);
  return 0;
}
