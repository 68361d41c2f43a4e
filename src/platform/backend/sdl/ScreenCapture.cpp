/*
 * Requests collect in two lists until OnFrameDrawn reads the frame back once and serves them all.
 * Image callbacks run right there, while PNG paths become jobs for a worker thread that encodes
 * and writes them. The jobs and the busy and stopping flags are shared under mutex_; the request
 * lists are not locked and belong to the drawing thread.
 */
#include "platform/backend/sdl/ScreenCapture.h"

#include <SDL.h>

#include <cstdio>

namespace engine {

// The worker leaves only when its queue is empty, so the join waits for the remaining files.
ScreenCapture::~ScreenCapture() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  if (worker_.joinable()) worker_.join();
}

void ScreenCapture::RequestPng(std::string path) { pngs_.push_back(std::move(path)); }
void ScreenCapture::RequestImage(ImageCallback callback) { images_.push_back(std::move(callback)); }

void ScreenCapture::Flush() {
  std::unique_lock lock(mutex_);
  // A job being written has already left the queue, so busy_ must be checked too.
  idle_.wait(lock, [&] { return jobs_.empty() && !busy_; });
}

void ScreenCapture::OnFrameDrawn(SDL_Renderer* renderer) {
  if (!waiting()) return;
  RasterImage image;
  if (SDL_GetRendererOutputSize(renderer, &image.width, &image.height) == 0 && image.width > 0 && image.height > 0) {
    image.channels = 3;
    image.pixels.resize(static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 3);
    // The default target and the whole of it, whatever viewport the last draw left.
    SDL_Texture* target = SDL_GetRenderTarget(renderer);
    SDL_SetRenderTarget(renderer, nullptr);
    if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGB24, image.pixels.data(), image.width * 3) != 0) {
      std::fprintf(stderr, "zorblast: cannot read the frame back (%s)\n", SDL_GetError());
      image = {};
    }
    SDL_SetRenderTarget(renderer, target);
  }
  std::vector<std::string> pngs;
  // Emptying the lists first makes a request from inside a callback wait for the next frame. A
  // failed read-back drops its requests.
  pngs.swap(pngs_);
  std::vector<ImageCallback> images;
  images.swap(images_);
  if (!image.valid()) return;
  if (!pngs.empty()) {
    {
      std::lock_guard lock(mutex_);
      // The last receiver takes the pixels and earlier ones get copies; with callbacks waiting,
      // that is the last callback.
      for (size_t i = 0; i < pngs.size(); ++i)
        jobs_.push_back({std::move(pngs[i]), i + 1 == pngs.size() && images.empty() ? std::move(image) : image});
      if (!worker_.joinable()) worker_ = std::thread([this] { Work(); });
    }
    wake_.notify_one();
  }
  for (size_t i = 0; i < images.size(); ++i) images[i](i + 1 == images.size() ? std::move(image) : image);
}

void ScreenCapture::Work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
    if (jobs_.empty()) return;  // stopping, and nothing left to write
    Job job = std::move(jobs_.front());
    jobs_.pop_front();
    busy_ = true;
    // Encoding runs unlocked so the drawing thread can queue more jobs meanwhile.
    lock.unlock();
    std::string error;
    const bool ok = PngWriter::WriteFile(job.path, job.image, PngWriter::kFastLevel, &error);
    if (ok) {
      std::fprintf(stderr, "zorblast: captured the frame (%dx%d) to %s\n", job.image.width, job.image.height,
                   job.path.c_str());
    } else {
      std::fprintf(stderr, "zorblast: cannot write the capture %s (%s)\n", job.path.c_str(), error.c_str());
    }
    lock.lock();
    busy_ = false;
    if (jobs_.empty()) idle_.notify_all();
  }
}

}  // namespace engine
