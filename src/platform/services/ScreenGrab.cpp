/*
 * Passes capture requests to the installed reader, or answers with a blank picture when there is
 * none; the reader's two functions are checked separately.
 */
#include "platform/services/ScreenGrab.h"

#include "platform/core/Input.h"

namespace engine {
namespace {
ScreenGrab::Reader& R() {
  static ScreenGrab::Reader r;
  return r;
}
RasterImage Blank() {
  RasterImage image;
  image.width = Screen::width();
  image.height = Screen::height();
  image.channels = 3;
  // Zeros give black; the sizes are widened before they are multiplied, three bytes per pixel.
  image.pixels.assign(static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 3, 0);
  return image;
}
}  // namespace

void ScreenGrab::RequestFrame(ImageCallback callback) {
  if (R().frame) return R().frame(std::move(callback));
  if (callback) callback(Blank());
}

void ScreenGrab::CaptureToFile(const std::string& path) {
  if (R().file) return R().file(path);
  PngWriter::WriteFile(path, Blank());
}

void ScreenGrab::SetReader(Reader reader) { R() = std::move(reader); }

}  // namespace engine
