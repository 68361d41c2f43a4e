// Screen capture of the window: the frame about to be presented, read back as RGB, handed to whoever
// asked (the share sheet's screenshot, scripted captures, tests). PNG files are encoded on a worker
// thread, so a capture costs the frame only the read-back.
#pragma once
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/media/PngWriter.h"

struct SDL_Renderer;

namespace engine {

class ScreenCapture {
 public:
  using ImageCallback = std::function<void(RasterImage)>;

  ScreenCapture() = default;
  ~ScreenCapture();  // finishes every file still being written
  ScreenCapture(const ScreenCapture&) = delete;
  ScreenCapture& operator=(const ScreenCapture&) = delete;

  // The next presented frame is written to path as a PNG (compression level 1). A line on stderr says
  // where it went, or why it could not be written.
  void RequestPng(std::string path);
  // The next presented frame as an RGB picture, given to callback on the main thread right after the
  // read-back.
  void RequestImage(ImageCallback callback);
  bool waiting() const { return !pngs_.empty() || !images_.empty(); }
  // Blocks until every requested file is written.
  void Flush();

  // Backend side, between drawing a frame and presenting it: reads the frame when someone waits for it.
  void OnFrameDrawn(SDL_Renderer* renderer);

 private:
  void Work();

  std::vector<std::string> pngs_;
  std::vector<ImageCallback> images_;

  struct Job {
    std::string path;
    RasterImage image;
  };
  std::mutex mutex_;
  std::condition_variable wake_, idle_;
  std::deque<Job> jobs_;
  bool busy_ = false;
  bool stopping_ = false;
  std::thread worker_;
};

}  // namespace engine
