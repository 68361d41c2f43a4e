// The window backend: an SDL window (portrait, resizable) or, for tests, an offscreen picture drawn by
// SDL's software renderer; its events go to engine::Input with their timestamps, frames are drawn by
// SdlRenderer and presented, and the frame length is measured on the wall clock.
//
// Input: the left mouse button and touches are pointers (the mouse is id 0, a finger takes the lowest
// free id from 1 while it is down; the mouse events SDL makes up from touches are dropped so a tap counts
// once); keys Escape (and the phone's back button), Return, Space, Backspace, the arrows, A-Z and 0-9;
// typed text. Losing the window focus queues the back key once, so a run pauses as on the back key.
//
// This header includes no SDL header: the application and the tests that drive a window see only it.
#pragma once
#include <chrono>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/backend/Backend.h"
#include "platform/backend/sdl/DrawStats.h"
#include "platform/backend/sdl/SpriteSource.h"

namespace engine {

class ScreenCapture;
class SdlRenderer;

class SdlBackend : public Backend {
 public:
  struct Config {
    int width = 540;  // window size in screen points; the drawable may be larger on high-density screens
    int height = 960;
    std::string title = "Zorblast";
    // Draws into memory with the software renderer: no window system needed (tests).
    bool offscreen = false;
    // Presents on a grid of Application::targetFrameRate() when the present does not wait for the
    // display (see FramePacing.h: the drawn frame sleeps with slack and spins the rest, never past its
    // present time).
    // Benchmarks switch it off to measure the work alone.
    bool pace = true;
    // One line per presented frame to this file (none when empty); see FrameLog below.
    std::string frameLogPath;
    // Main-thread time per frame given to uploading preloaded sprites (at least one level a frame).
    double uploadBudgetMs = 2.5;
    // Prints the time from startedAt to the first present (start-up measurements).
    bool reportFirstPresent = false;
    std::chrono::steady_clock::time_point startedAt = std::chrono::steady_clock::now();
  };
  enum class OpenResult { kOpen, kNoDisplay, kFailed };
  struct LatencyStats {
    int samples = 0;
    double medianMs = 0, p95Ms = 0, maxMs = 0;
  };
  // Presented frames so far. A frame is late when its present came after the next frame's start (the
  // display showed the previous picture twice); gap: from the previous present to this one; work: from
  // the frame's start (after the wait) to the end of its present.
  //
  // The frame log has one line per presented frame, in this form:
  //   frame=12 work_ms=2.41 gap_ms=16.68 late=0 uploaded=3 decoded=0 copies=1 texts=2 fonts=0
  // uploaded: preloaded sprites that became textures in the frame; decoded: sprites decoded on the
  // main thread for a draw (none preloaded them); copies: mirrored levels and sized copies painted;
  // texts: stretches of text rendered into textures (those rendered ahead too); fonts: font sizes
  // opened; wait_ms: held for the present time; present_ms: the present; upload_ms: uploading preloaded
  // sprites and rendering texts asked for ahead; draw_ms: the draw.
  // The rest of work_ms is the update.
  struct FrameStats {
    long long presented = 0;
    long long late = 0;
    long long gapsOver20Ms = 0;
    double worstGapMs = 0, worstWorkMs = 0;
  };

  SdlBackend();
  explicit SdlBackend(Config config);
  ~SdlBackend() override;
  SdlBackend(const SdlBackend&) = delete;
  SdlBackend& operator=(const SdlBackend&) = delete;

  // Initialises SDL, the window (or the offscreen picture), the renderer, fonts, images and sound, and
  // sets engine::Screen to the drawable size. kNoDisplay when there is no window system to talk to.
  OpenResult Open(std::string* error);
  // Waits for pending captures, then releases everything Open made. The destructor calls it.
  void Close();

  const char* name() const override { return "sdl"; }
  bool PumpEvents() override;
  double NextFrameDelta() override;
  void Render() override;

  void SetSpriteSource(SpriteSource source);
  // Starts decoding these sprites on worker threads; called before Open, while the window opens (the
  // first screen's, so its first frame only waits for what is left). They join the textures as
  // preloaded, at Open or at once when open. Names are the names draws ask for; a null sprite is skipped.
  void Prefetch(const std::vector<std::pair<std::string, std::shared_ptr<const Sprite>>>& sprites);
  // Starts reading the UI font files on a worker, for the same reason.
  static void PrefetchFonts();
  // Puts text on the desktop's clipboard (the window's stand-in for a share sheet).
  static bool SetClipboardText(const std::string& text);
  ScreenCapture& capture();
  SdlRenderer& renderer();
  // From each pointer press's event timestamp to the present of the frame that handled it (the frame
  // that also started its strike).
  LatencyStats tapLatency() const;
  // Thread-safe: a left-button press and release at a window point (screen points, top-left origin),
  // posted to SDL's event queue as the window system would post them.
  void InjectTap(float x, float y);
  // Thread-safe: the window event of gaining or losing the input focus, as the window system posts it.
  void InjectFocus(bool gained);
  // What the last frame drew.
  const DrawStats& lastFrameStats() const;
  FrameStats frameStats() const;
  // The sprite textures: how many there are, what a preload asked for and finished, and how many
  // sprites a draw had to decode on the main thread.
  struct TextureStats {
    size_t textures = 0, preloadAsked = 0, preloadFinished = 0;
    long long decodedOnDraw = 0;
  };
  TextureStats textureStats() const;
  bool vsync() const;
  // The SDL render driver in use ("software", "opengl", ...).
  std::string rendererName() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
