// The engine's screen capture for game code. A request made during a frame is answered with that
// frame's picture once it is fully drawn (the window backend reads it back before presenting); without a
// window (headless) the answer is a black picture of the screen's size, given at once.
#pragma once
#include <functional>
#include <string>

#include "platform/media/PngWriter.h"

namespace engine {

class ScreenGrab {
 public:
  using ImageCallback = std::function<void(RasterImage)>;
  // The picture of the frame being drawn, RGB, the screen's size, rows top to bottom.
  static void RequestFrame(ImageCallback callback);
  // The frame being drawn, written to path as PNG through a temporary file and a rename.
  static void CaptureToFile(const std::string& path);

  // Backend side: who reads frames (the window backend); none headless.
  struct Reader {
    std::function<void(ImageCallback)> frame;
    std::function<void(const std::string&)> file;
  };
  static void SetReader(Reader reader);
};

}  // namespace engine
