// PNG files of captures: what PngWriter encodes, PngReader gives back pixel for pixel.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/media/PngReader.h"
#include "platform/media/PngWriter.h"
#include "support/RunBinary.h"

namespace {
using namespace engine;

// Writes made-up pictures out as PNG and reads them back, and feeds broken data to both sides to
// see it refused with a message. Gradient gives x, y and the channel different weights, so swapped
// axes or channels change the bytes; sums wrap at 256: (36, 22) in channel 2 gives 740, stored as
// 228.
RasterImage Gradient(int w, int h, int channels) {
  RasterImage img{w, h, channels, std::vector<uint8_t>(static_cast<size_t>(w * h * channels))};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (int c = 0; c < channels; ++c)
        img.pixels[static_cast<size_t>((y * w + x) * channels + c)] = static_cast<uint8_t>((x * 7 + y * 13 + c * 101) & 0xff);
  return img;
}

TEST(Png, RgbAndRgbaSurviveAFileRoundTripAtEveryLevel) {
  testsupport::TempDir dir("png");
  for (int channels : {3, 4})
    for (int level : {0, PngWriter::kFastLevel, 9}) {
      const RasterImage img = Gradient(37, 23, channels);
      // Nothing here creates the sub folder, so WriteFile has to do so.
      const std::string path = (dir.path() / "sub" / ("p" + std::to_string(channels) + std::to_string(level) + ".png")).string();
      std::string error;
      ASSERT_TRUE(PngWriter::WriteFile(path, img, level, &error)) << error;
      EXPECT_FALSE(std::filesystem::exists(path + ".part"));
      auto back = PngReader::ReadFile(path, &error);
      ASSERT_TRUE(back) << error;
      EXPECT_EQ(back->width, 37);
      EXPECT_EQ(back->height, 23);
      EXPECT_EQ(back->channels, channels);
      EXPECT_EQ(back->pixels, img.pixels);
    }
}

TEST(Png, MalformedInputIsRefusedWithAReason) {
  std::string error;
  // 10 x 10 x 3 needs 300 bytes and only 10 are given.
  RasterImage bad{10, 10, 3, std::vector<uint8_t>(10)};
  EXPECT_FALSE(PngWriter::Encode(bad, 1, &error));
  EXPECT_FALSE(error.empty());
  error.clear();
  EXPECT_FALSE(PngReader::Decode("not a png at all", &error));
  EXPECT_NE(error.find("PNG"), std::string::npos);
  auto good = PngWriter::Encode(Gradient(8, 8, 3));
  ASSERT_TRUE(good);
  error.clear();
  // Half a file still has its PNG signature, so the refusal must come from a later step.
  EXPECT_FALSE(PngReader::Decode(std::string_view(*good).substr(0, good->size() / 2), &error));
  EXPECT_FALSE(error.empty());
}

}  // namespace
