// Writes the binary seeds of the pack, bundle, PNG and banded-pixel targets into the folder given, one sub-folder per
// target, from the game's own writers (no generated binary is committed).
#include <filesystem>
#include <fstream>
#include <iostream>

#include "platform/media/BandedPixels.h"
#include "platform/media/PngWriter.h"
#include "platform/store/PackFile.h"

namespace {
// Makes the sub-folder first, since opening a stream does not create folders. Binary mode keeps
// the bytes unchanged, and the temporary stream is closed at the end of the statement.
void Put(const std::filesystem::path& file, const std::string& bytes) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << bytes;
}

std::string Png(int width, int height, int channels) {
  engine::RasterImage image{width, height, channels, {}};
  // Stepping by 37 and keeping the low byte gives varied but repeatable pixels: 0, 37, 74 and so
  // on, with index 7 wrapping from 259 to 3.
  for (int i = 0; i < width * height * channels; ++i) image.pixels.push_back(static_cast<uint8_t>(i * 37));
  return engine::PngWriter::Encode(image).value();
}
}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: zorblast-fuzz-seeds FOLDER\n";
    return 2;
  }
  const std::filesystem::path out = argv[1];
  Put(out / "png" / "rgb_3x2.png", Png(3, 2, 3));
  Put(out / "png" / "rgba_1x1.png", Png(1, 1, 4));
  const auto Raster = [](int width, int height, int channels) {
    engine::RasterImage image{width, height, channels, {}};
    for (int i = 0; i < width * height * channels; ++i) image.pixels.push_back(static_cast<uint8_t>(i * 53));
    return image;
  };
  Put(out / "banded" / "rgba_5x7_bands_of_2.zbnd", engine::BandedPixels::Encode(Raster(5, 7, 4), 2).value());
  Put(out / "banded" / "rgb_3x3.zbnd", engine::BandedPixels::Encode(Raster(3, 3, 3)).value());
  std::string error;
  Put(out / "pack" / "two.pak",
      engine::PackFile::Write({{"alpha", "text", "", "hello"}, {"beta", "table", "{\"x\":1}", "a,b\n1,2"}}, &error).value());
  Put(out / "pack" / "empty.pak", engine::PackFile::Write({}, &error).value());
  const std::string meta = R"({"width": 3, "height": 2, "pixelsPerUnit": 100, "pivot": [0.5, 0.5], "border": [0, 0, 0, 0]})";
  Put(out / "bundle" / "small.bundle",
      engine::PackFile::Write({{"dot", "sprite", meta, Png(3, 2, 4)}, {"note", "text", "", "text"},
                               {"Panel - tutorial", "template", "", "{}"}},
                              &error)
          .value());
  // Found by the bundle target: a side far past an int, which the sprite reader must refuse, not convert.
  Put(out / "bundle" / "wide_sprite.bundle",
      engine::PackFile::Write({{"dot", "sprite", R"({"width": 67777777777777, "height": 2})", Png(3, 2, 4)}}, &error)
          .value());
  return 0;
}
