#include "platform/media/BandedPixels.h"

#include <gtest/gtest.h>

#include <vector>

namespace engine {
namespace {

// A picture with edges, gradients and (for RGBA) every kind of alpha, so that each row differs from
// the one above and a wrong filter or byte order shows.
RasterImage Picture(int w, int h, int channels) {
  RasterImage image{w, h, channels, {}};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      image.pixels.push_back(static_cast<uint8_t>(x * 7 + y));
      image.pixels.push_back(static_cast<uint8_t>(y * 13));
      image.pixels.push_back(static_cast<uint8_t>((x ^ y) * 29));
      if (channels == 4) image.pixels.push_back(static_cast<uint8_t>((x + 2 * y) % 3 == 0 ? 0 : x * 50 + y));
    }
  return image;
}

std::vector<uint32_t> Argb(const RasterImage& image) {
  std::vector<uint32_t> out;
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) {
      const uint8_t* p = image.at(x, y);
      const uint32_t a = image.channels == 4 ? p[3] : 0xff;
      out.push_back(a << 24 | uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2]);
    }
  return out;
}

TEST(BandedPixelsTest, DecodesToThePicturesPixelsWhateverTheBandsAndThreads) {
  struct Case {
    int w, h, channels, bandRows;
    unsigned threads;
  };
  const Case cases[] = {
      {37, 150, 4, 64, 4},  // a last band shorter than the others
      {37, 150, 3, 64, 1},  // no alpha: opaque
      {1, 1, 4, 64, 4},     // one pixel, one band shorter than asked
      {5, 9, 4, 1, 3},      // a band a row: no row has one above it in its band
      {300, 128, 4, 64, 8}, // more threads than bands
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " channels " << c.channels << " bands of "
                                    << c.bandRows << " on " << c.threads);
    const RasterImage image = Picture(c.w, c.h, c.channels);
    const auto bytes = BandedPixels::Encode(image, c.bandRows);
    ASSERT_TRUE(bytes);
    const auto header = BandedPixels::ReadHeader(*bytes);
    ASSERT_TRUE(header);
    EXPECT_EQ(header->width, c.w);
    EXPECT_EQ(header->height, c.h);
    std::vector<uint32_t> out(static_cast<size_t>(c.w) * static_cast<size_t>(c.h), 0xdeadbeef);
    ASSERT_TRUE(BandedPixels::Decode(*bytes, out.data(), c.threads));
    EXPECT_EQ(out, Argb(image));
  }
}

TEST(BandedPixelsTest, RefusesDamagedBytes) {
  const std::string good = *BandedPixels::Encode(Picture(40, 130, 4));
  const auto at32 = [](std::string s, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) s[at + static_cast<size_t>(i)] = static_cast<char>(v >> (8 * i));
    return s;
  };
  std::string flipped = good;
  flipped[flipped.size() - 20] ^= 0x5a;  // inside the last band's deflated stream
  struct Case {
    const char* what;
    std::string bytes;
    bool headerReads;
  };
  const Case cases[] = {
      {"a PNG", std::string("\x89PNG\r\n\x1a\n", 8) + std::string(40, '\0'), false},
      {"cut short", good.substr(0, good.size() - 1), false},
      {"a byte too many", good + "x", false},
      {"no width", at32(good, 4, 0), false},
      {"a side past the largest sprite", at32(good, 8, 20000), false},
      {"no band rows", at32(good, 12, 0), false},
      {"bands of other sizes", at32(good, 16, 3), false},
      {"a deflated stream changed", flipped, true},
      // A row fewer, in as many bands: the sizes add up, the last band inflates to more than it holds.
      {"a height its bands do not hold", at32(good, 8, 129), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(BandedPixels::ReadHeader(c.bytes).has_value(), c.headerReads);
    std::vector<uint32_t> out(40 * 20000);
    EXPECT_FALSE(BandedPixels::Decode(c.bytes, out.data(), 2));
  }
}

}  // namespace
}  // namespace engine
