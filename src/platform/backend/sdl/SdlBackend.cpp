/*
 * Runs the game's window, input and frame timing on SDL2. In each frame PumpEvents measures the
 * time step and turns SDL events into engine input, then Render uploads prepared textures, draws,
 * holds the picture until its present time, presents it and records the timing. Both work on Impl,
 * which owns the window or offscreen surface, the renderer and the audio backend. Open builds
 * these step by step and Close takes them down, dependents first, also after a failed Open.
 * Prefetch may run before Open; its results wait in Impl until the texture cache adopts them.
 */
#include "platform/backend/sdl/SdlBackend.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <future>
#include <optional>
#include <thread>
#include <vector>

#include "platform/backend/sdl/ScreenCapture.h"
#include "platform/backend/sdl/SdlRenderer.h"
#include "platform/backend/sdl/SdlTextRenderer.h"
#include "platform/core/FramePacing.h"
#include "platform/core/Input.h"
#include "platform/core/TexturePreload.h"
#include "platform/media/AudioSource.h"
#include "platform/services/Application.h"

// The sound engineer's mixer backend joins here once its header exists; until then runs are silent
// (the recording default backend).
#if __has_include("platform/backend/sdl/SdlAudioBackend.h")
#include "platform/backend/sdl/SdlAudioBackend.h"
#define ZORBLAST_SDL_AUDIO 1
#endif

namespace engine {
namespace {

KeyCode KeyFrom(SDL_Keycode k) {
  // Letters and digits are mapped by offset, which relies on both enumerations keeping them
  // consecutive: SDLK_c is SDLK_a + 2 and becomes A + 2.
  if (k >= SDLK_a && k <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (k - SDLK_a));
  if (k >= SDLK_0 && k <= SDLK_9) return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (k - SDLK_0));
  switch (k) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
      return KeyCode::Escape;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return KeyCode::Return;
    case SDLK_SPACE:
      return KeyCode::Space;
    case SDLK_BACKSPACE:
      return KeyCode::Backspace;
    case SDLK_LEFT:
      return KeyCode::LeftArrow;
    case SDLK_RIGHT:
      return KeyCode::RightArrow;
    case SDLK_UP:
      return KeyCode::UpArrow;
    case SDLK_DOWN:
      return KeyCode::DownArrow;
    default:
      return KeyCode::None;
  }
}

// Tells the processor that it is in a spin loop. On other architectures it does nothing and the
// loop simply runs faster.
void CpuRelax() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#elif defined(__aarch64__)
  asm volatile("yield");
#endif
}

double TicksToSeconds(Uint32 sdlTicks) { return static_cast<double>(sdlTicks) / 1000.0; }

// The sample nearest to rank q, without interpolation; 0 for no samples. For 20 values and q =
// 0.95 the index is 0.95 * 19 + 0.5 = 18.55, cut to 18, the second largest. The vector is passed
// by value because it gets sorted.
double Percentile(std::vector<double> v, double q) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t i = std::min(v.size() - 1, static_cast<size_t>(q * static_cast<double>(v.size() - 1) + 0.5));
  return v[i];
}

}  // namespace

struct SdlBackend::Impl {
  Config config;
  SDL_Window* window = nullptr;
  SDL_Surface* surface = nullptr;  // offscreen only
  SDL_Renderer* renderer = nullptr;
  std::unique_ptr<SdlRenderer> draw;
  ScreenCapture capture;
  // Record which libraries came up, so that Close shuts down those and no others.
  bool sdlReady = false, ttfReady = false, imgReady = false;
  bool vsync = false;
  bool focused = false;
  Uint64 lastFrameStart = 0;
  double frameStart = 0;   // seconds on the performance clock
  double deadline = 0;     // this frame's present time on the grid; 0 before the first present
  double lastPresent = 0;
  double presentCost = 0;  // recent time a present takes, so the present lands on its time
  // The first frame has no earlier one to measure from and uses this value.
  double delta = 1.0 / 60.0;
  FrameStats frames;
  SdlTextureCache::Early early;  // Prefetch before Open
  std::FILE* frameLog = nullptr;
  // The counters' totals at the end of the last frame; the log prints the difference, which is
  // that frame's share.
  long long decodedBefore = 0, copiesBefore = 0, textsBefore = 0, fontsBefore = 0;

  // The preload that the loading scene asks for, through the engine's backend-neutral interface.
  struct Preloader : TexturePreload::Loader {
    // Points back at the Impl that contains this object; the constructor sets it. It stays valid
    // because Impl lives on the heap and is not moved.
    Impl* impl = nullptr;
    void Begin(const std::vector<std::string>& names) override {
      if (impl->draw) impl->draw->textures().Preload(names);
    }
    float Progress() const override {
      // Without a renderer, or with nothing asked for, the preload counts as complete; this also
      // keeps the division below away from zero.
      if (!impl->draw) return 1.0f;
      const SdlTextureCache& t = impl->draw->textures();
      return t.preloadAsked() == 0 ? 1.0f
                                   : static_cast<float>(t.preloadFinished()) / static_cast<float>(t.preloadAsked());
    }
  } preloader;
  bool presented = false;
  std::vector<Uint32> pressesThisFrame;  // event timestamps, for the latency figure
  std::vector<double> latenciesMs;
  std::map<SDL_FingerID, int> fingers;
  std::optional<PointerEvent> pendingMove;  // mouse motion between two frames folds into the last one
#ifdef ZORBLAST_SDL_AUDIO
  SdlAudioBackend audio;
  // True only after the device opened, so Close detaches the backend only if Open had attached it.
  bool audioOpen = false;
#endif

  int drawableW() const { return Screen::width(); }
  int drawableH() const { return Screen::height(); }

  void UpdateScreenSize() {
    int w = 0, h = 0;
    // Passes on real changes only, so it can run every frame as well as on resize events. A failed
    // query or an empty size keeps the last good one.
    if (SDL_GetRendererOutputSize(renderer, &w, &h) == 0 && w > 0 && h > 0 &&
        (w != Screen::width() || h != Screen::height()))
      Screen::SetSize(w, h);
  }

  // Window points (top-left origin) to drawable pixels (bottom-left origin).
  Vector2 FromWindow(float x, float y) const {
    // On a high-density display the drawable is larger than the window. With an 800x600 window and
    // a 1600x1200 drawable the scale is 2, and the point (100, 50) becomes (200, 1200 - 100) =
    // (200, 1100). Without a window the scale stays 1.
    float sx = 1, sy = 1;
    if (window) {
      int ww = 0, wh = 0;
      SDL_GetWindowSize(window, &ww, &wh);
      if (ww > 0 && wh > 0) {
        sx = static_cast<float>(drawableW()) / static_cast<float>(ww);
        sy = static_cast<float>(drawableH()) / static_cast<float>(wh);
      }
    }
    return {x * sx, static_cast<float>(drawableH()) - y * sy};
  }

  // Id 0 is the mouse and fingers count from 1. A mouse move is only remembered, each one
  // replacing the last, while any other event goes to the input queue at once.
  void Pointer(PointerEvent::Type type, int id, Vector2 pos, Uint32 timestamp) {
    if (type == PointerEvent::Type::Move && id == 0) {
      pendingMove = PointerEvent{type, id, pos, TicksToSeconds(timestamp)};
      return;
    }
    // The remembered move happened before this event, so it is queued first; otherwise a press
    // could arrive ahead of the motion that led to it.
    FlushMove();
    Input::QueuePointer({type, id, pos, TicksToSeconds(timestamp)});
    if (type == PointerEvent::Type::Down) pressesThisFrame.push_back(timestamp);
  }
  void FlushMove() {
    if (pendingMove) Input::QueuePointer(*pendingMove);
    pendingMove.reset();
  }

  // Gives each touching finger the smallest free id from 1 up, and the same id until it lifts.
  // With 1 and 2 down, lifting 1 and touching again yields 1. A move or lift of a finger that was
  // never seen going down yields -1, and the caller drops it.
  int FingerId(SDL_FingerID finger, bool down) {
    if (auto it = fingers.find(finger); it != fingers.end()) return it->second;
    if (!down) return -1;
    int id = 1;
    while (std::any_of(fingers.begin(), fingers.end(), [&](const auto& f) { return f.second == id; })) ++id;
    fingers[finger] = id;
    return id;
  }

  void FocusLost() {
    // Hiding a window can report both a hide and a loss of focus; the flag lets only the first
    // through, so Escape is sent once. A window that never had focus sends none.
    if (!focused) return;
    focused = false;
    // The game learns of the loss as a tap of Escape. The release follows directly, so the key
    // does not stay held.
    Input::QueueKey(KeyCode::Escape, true);
    Input::QueueKey(KeyCode::Escape, false);
  }

  // False on a quit request.
  bool Handle(const SDL_Event& e) {
    switch (e.type) {
      case SDL_QUIT:
        return false;
      case SDL_APP_WILLENTERBACKGROUND:
        FocusLost();
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) focused = true;
        // A window the player no longer sees (a browser tab in the background) pauses too.
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_HIDDEN) FocusLost();
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) UpdateScreenSize();
        break;
      case SDL_RENDER_DEVICE_RESET:
      case SDL_RENDER_TARGETS_RESET:
        // A reset of the device or its targets loses the contents of textures, so the ones held so
        // far can no longer be drawn from.
        draw->InvalidateTextures();
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        // Repeats that SDL sends for a held key are dropped, so one press gives one down and one
        // up.
        if (!e.key.repeat) Input::QueueKey(KeyFrom(e.key.keysym.sym), e.type == SDL_KEYDOWN);
        break;
      case SDL_TEXTINPUT:
        Input::QueueText(e.text.text);
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        // SDL also makes mouse events out of touches. Those are skipped here and in the motion
        // case, or each touch would count twice, since the finger events below report it as well.
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
          Pointer(e.type == SDL_MOUSEBUTTONDOWN ? PointerEvent::Type::Down : PointerEvent::Type::Up, 0,
                  FromWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y)), e.button.timestamp);
        break;
      case SDL_MOUSEMOTION:
        if (e.motion.which != SDL_TOUCH_MOUSEID)
          Pointer(PointerEvent::Type::Move, 0, FromWindow(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)),
                  e.motion.timestamp);
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERUP:
      case SDL_FINGERMOTION: {
        const bool down = e.type == SDL_FINGERDOWN;
        const int id = FingerId(e.tfinger.fingerId, down);
        if (id < 0) break;
        // Finger positions run from 0 to 1 with y downwards. On a 1600x1200 drawable, (0.25, 0.25)
        // becomes (400, 900).
        const Vector2 pos{e.tfinger.x * static_cast<float>(drawableW()), (1 - e.tfinger.y) * static_cast<float>(drawableH())};
        Pointer(down ? PointerEvent::Type::Down : (e.type == SDL_FINGERUP ? PointerEvent::Type::Up : PointerEvent::Type::Move),
                id, pos, e.tfinger.timestamp);
        // Freed only after the Up event was queued with this id; from here on the next finger may
        // get it.
        if (e.type == SDL_FINGERUP) fingers.erase(e.tfinger.fingerId);
        break;
      }
      default:
        break;
    }
    return true;
  }

  static double Now() {
    return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency());
  }
  double Period() const {
    // A target rate of zero or less counts as 60.
    const int fps = Application::targetFrameRate() > 0 ? Application::targetFrameRate() : 60;
    return 1.0 / fps;
  }
  // With vsync the present itself waits for the display, so no wait of our own is added.
  bool Paced() const { return config.pace && !vsync; }

  FramePacing::Slack slack;  // how long before the present time the sleep ends

  // Holds the drawn frame until its present time; returns the seconds waited.
  double WaitForPresent() {
    // Before the first present there is no deadline yet, so that frame goes out at once.
    if (!Paced() || deadline == 0) return 0;
    const double before = Now();
    // Aims ahead of the deadline by the time a present usually takes: with a deadline at 100 ms
    // and a cost of 1 ms, the wait targets 99 ms. Most of it is slept, and the rest is spun
    // because a sleep may end late.
    const FramePacing::Wait w = FramePacing::Plan(before, deadline - presentCost, slack.value());
    if (const double sleep = w.sleepUntil - Now(); sleep > 0) {
      std::this_thread::sleep_for(std::chrono::duration<double>(sleep));
      // Reports when the sleep was meant to end and when it did, so that slack is based on how
      // late this machine wakes.
      slack.Observe(w.sleepUntil, Now());
    }
    // A yield here hands the processor to any runnable thread, and on a busy machine it comes back a
    // scheduler tick later: past the present time. The spin is short; it keeps the processor, pausing
    // between reads of the clock so that a thread on the same core's other hyperthread (the X server,
    // which the present then waits for) keeps its speed.
    while (Now() < w.spinUntil) CpuRelax();
    return Now() - before;
  }

  // uploadMs, drawMs: the frame's upload of preloaded sprites and its draw, the rest of its work being
  // the update (and the present).
  void FramePresented(int uploaded, double uploadMs, double drawMs, double waited, double presentStart) {
    const double presentedAt = Now();
    const double period = Period();
    // A moving average, in which one present counts for a fifth and for no more than half a
    // period. At 60 fps a present of 40 ms counts as 8.3 ms, so a cost of 1 ms rises only to 0.8 +
    // 1.7 = 2.5 ms, and one stall does not pull later frames far ahead of their deadlines.
    presentCost = 0.8 * presentCost + 0.2 * std::min(presentedAt - presentStart, 0.5 * period);
    // The time spent waiting is taken out, while the present is counted in.
    const double workMs = (presentedAt - frameStart - waited) * 1000.0;
    const double gapMs = lastPresent == 0 ? 0 : (presentedAt - lastPresent) * 1000.0;
    bool late = false;
    // The first present has nothing to be compared with and is not late. A paced frame is judged
    // against its deadline, an unpaced one by its gap: above 1.25 periods, which is 20.8 ms at 60
    // fps.
    if (lastPresent != 0)
      late = Paced() ? FramePacing::Late(deadline, presentedAt, period) : gapMs > 1250.0 * period;
    ++frames.presented;
    frames.late += late ? 1 : 0;
    frames.gapsOver20Ms += gapMs > 20.0 ? 1 : 0;
    frames.worstGapMs = std::max(frames.worstGapMs, gapMs);
    frames.worstWorkMs = std::max(frames.worstWorkMs, workMs);
    lastPresent = presentedAt;
    // The first present becomes the origin of the grid; later deadlines are derived from the one
    // before and the actual present time.
    deadline = FramePacing::NextDeadline(deadline == 0 ? presentedAt : deadline, presentedAt, period);
    const SdlTextureCache& t = draw->textures();
    if (frameLog)
      std::fprintf(frameLog, "frame=%lld work_ms=%.2f gap_ms=%.2f late=%d uploaded=%d decoded=%lld copies=%lld texts=%lld fonts=%lld wait_ms=%.2f present_ms=%.2f upload_ms=%.2f draw_ms=%.2f\n",
                   frames.presented, workMs, gapMs, late ? 1 : 0, uploaded, t.decodedOnDraw() - decodedBefore,
                   t.copiesMade() - copiesBefore, draw->text().textsRendered() - textsBefore,
                   draw->text().fontsOpened() - fontsBefore, waited * 1000, (presentedAt - presentStart) * 1000, uploadMs, drawMs);
    decodedBefore = t.decodedOnDraw();
    copiesBefore = t.copiesMade();
    textsBefore = draw->text().textsRendered();
    fontsBefore = draw->text().fontsOpened();
  }
};

SdlBackend::SdlBackend() : SdlBackend(Config{}) {}
SdlBackend::SdlBackend(Config config) : impl_(std::make_unique<Impl>()) {
  impl_->config = std::move(config);
  impl_->preloader.impl = impl_.get();
}
SdlBackend::~SdlBackend() { Close(); }

SdlBackend::OpenResult SdlBackend::Open(std::string* error) {
  Impl& s = *impl_;
  // The error text is read before Close, which shuts SDL down. Close copes with a partly built
  // state, so each step below can fail through here.
  auto fail = [&](OpenResult r, const std::string& what) {
    if (error) *error = what + ": " + SDL_GetError();
    Close();
    return r;
  };
  // A click that focuses the window is also a tap; the phone's back button arrives as a key.
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  const char* chosenDriver = SDL_getenv("SDL_VIDEODRIVER");
#ifndef __EMSCRIPTEN__
  // Wayland cannot be reached without a runtime folder, and trying only prints a complaint. (The
  // browser has one driver, its canvas.)
  if (!chosenDriver && !SDL_getenv("XDG_RUNTIME_DIR")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,KMSDRM");
#endif
  // Offscreen runs start without the video subsystem, so they need no display.
  if (SDL_Init(s.config.offscreen ? SDL_INIT_EVENTS : SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
    return fail(s.config.offscreen ? OpenResult::kFailed : OpenResult::kNoDisplay, "SDL_Init");
  s.sdlReady = true;
  if (!s.config.offscreen && !chosenDriver) {
    // SDL falls back to drawing into memory when it finds no window system; that is no display.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if (driver == "offscreen" || driver == "dummy") {
      SDL_SetError("no window system answered (SDL chose its %s driver)", driver.c_str());
      return fail(OpenResult::kNoDisplay, "SDL");
    }
  }
  if (s.config.offscreen) {
    s.surface = SDL_CreateRGBSurfaceWithFormat(0, s.config.width, s.config.height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s.surface) return fail(OpenResult::kFailed, "the offscreen picture");
    s.renderer = SDL_CreateSoftwareRenderer(s.surface);
    if (!s.renderer) return fail(OpenResult::kFailed, "the software renderer");
  } else {
    s.window = SDL_CreateWindow(s.config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, s.config.width,
                                s.config.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!s.window) return fail(OpenResult::kFailed, "the window");
    s.renderer = SDL_CreateRenderer(s.window, -1, SDL_RENDERER_PRESENTVSYNC | SDL_RENDERER_TARGETTEXTURE);
    // Second try with no demands, so SDL may pick any renderer it has, with or without vsync.
    if (!s.renderer) s.renderer = SDL_CreateRenderer(s.window, -1, 0);
    if (!s.renderer) return fail(OpenResult::kFailed, "the renderer");
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(s.renderer, &info);
    // Believed only for a hardware renderer; a software one that reports vsync is still paced by
    // WaitForPresent.
    s.vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0 && (info.flags & SDL_RENDERER_SOFTWARE) == 0;
    s.focused = (SDL_GetWindowFlags(s.window) & SDL_WINDOW_INPUT_FOCUS) != 0;
  }
  // Neither of these two ends Open if it fails: the game runs on without text or sprites.
  s.ttfReady = TTF_Init() == 0;
  s.imgReady = (IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) != 0;
  if (!s.imgReady) std::fprintf(stderr, "zorblast: SDL_image has no PNG support (%s); sprites draw nothing\n", IMG_GetError());
  s.draw = std::make_unique<SdlRenderer>(s.renderer);
  s.UpdateScreenSize();
  // Takes over what Prefetch started before there was a renderer. From now on Prefetch hands its
  // work to the cache directly.
  s.draw->textures().Adopt(std::move(s.early));
  s.early.clear();
  TexturePreload::SetLoader(&s.preloader);
  if (!s.config.frameLogPath.empty()) {
    s.frameLog = std::fopen(s.config.frameLogPath.c_str(), "w");
    if (!s.frameLog) {
      SDL_SetError("cannot write the frame log %s", s.config.frameLogPath.c_str());
      return fail(OpenResult::kFailed, "the frame log");
    }
  }
#ifdef ZORBLAST_SDL_AUDIO
  if (!s.config.offscreen) {
    // A missing device does not fail Open. The backend is installed only once it works, so sources
    // otherwise stay with the default one.
    s.audioOpen = s.audio.Open();
    if (s.audioOpen) AudioSource::SetBackend(&s.audio);
  }
#endif
  return OpenResult::kOpen;
}

// Order matters here. Audio is detached before it closes, so that no source calls into a closed
// backend, and it leaves before SDL_Quit. The drawing object goes before its renderer, the
// renderer before its window or surface, and the libraries last. Pointers and flags are cleared,
// so a second call, as from the destructor after a failed Open, finds nothing to free.
void SdlBackend::Close() {
  Impl& s = *impl_;
#ifdef ZORBLAST_SDL_AUDIO
  if (s.audioOpen) {
    AudioSource::SetBackend(nullptr);
    s.audio.Close();
    s.audioOpen = false;
  }
#endif
  s.capture.Flush();
  // The loader was installed only after draw existed; when Open failed earlier there is nothing to
  // take back.
  if (s.draw) TexturePreload::SetLoader(nullptr);
  if (s.frameLog) std::fclose(s.frameLog);
  s.frameLog = nullptr;
  s.draw.reset();
  if (s.renderer) SDL_DestroyRenderer(s.renderer);
  s.renderer = nullptr;
  if (s.window) SDL_DestroyWindow(s.window);
  s.window = nullptr;
  if (s.surface) SDL_FreeSurface(s.surface);
  s.surface = nullptr;
  if (s.ttfReady) TTF_Quit();
  if (s.imgReady) IMG_Quit();
  if (s.sdlReady) SDL_Quit();
  s.ttfReady = s.imgReady = s.sdlReady = false;
}

// Begins the frame and has to run before Render, which measures the frame's work from the
// frameStart set here. Returns false when the game should end: on a quit request or without a
// renderer.
bool SdlBackend::PumpEvents() {
  Impl& s = *impl_;
  if (!s.renderer) return false;
  const Uint64 now = SDL_GetPerformanceCounter();
  s.frameStart = static_cast<double>(now) / static_cast<double>(SDL_GetPerformanceFrequency());
  // Measured from one pump to the next, so the step includes the draw, the wait and the present
  // between them.
  if (s.lastFrameStart != 0)
    s.delta = static_cast<double>(now - s.lastFrameStart) / static_cast<double>(SDL_GetPerformanceFrequency());
  s.lastFrameStart = now;
  s.UpdateScreenSize();
  // Handle stands on the left of the && below, so events queued behind a quit are still processed,
  // and the quit is not forgotten.
  bool open = true;
  SDL_Event e;
  while (SDL_PollEvent(&e)) open = s.Handle(e) && open;
  // No further event came to push out the last mouse move, so it is queued now, in time for this
  // frame's update.
  s.FlushMove();
  return open;
}

double SdlBackend::NextFrameDelta() { return impl_->delta; }

void SdlBackend::Render() {
  Impl& s = *impl_;
  if (!s.renderer) return;
  // Preloaded sprites join before the draw, so a sprite ready this frame is drawn this frame.
  const double uploadStart = Impl::Now();
  const int uploaded = s.draw->textures().UploadPrepared(s.config.uploadBudgetMs);
  const double drawStart = Impl::Now();
  s.draw->Draw();
  const double drawn = Impl::Now();
  // Done before the present, after which the renderer's picture is no longer guaranteed to be
  // there.
  s.capture.OnFrameDrawn(s.renderer);
  const double waited = s.WaitForPresent();
  // Read after the wait, so that presentCost covers the present alone.
  const double presentStart = Impl::Now();
  SDL_RenderPresent(s.renderer);
  s.FramePresented(uploaded, (drawStart - uploadStart) * 1000, (drawn - drawStart) * 1000, waited, presentStart);
  const Uint64 presentedAt = SDL_GetTicks64();
  // Runs from the press event's timestamp to the return of the present: a press at tick 5000 shown
  // at tick 5021 counts as 21 ms. Presses handled in one frame share the same end.
  for (Uint32 pressed : s.pressesThisFrame) s.latenciesMs.push_back(static_cast<double>(presentedAt - pressed));
  s.pressesThisFrame.clear();
  if (!s.presented) {
    s.presented = true;
    if (s.config.reportFirstPresent) {
      const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - s.config.startedAt).count();
      std::printf("zorblast-game: first frame presented %.1f ms after start (%s renderer)\n", ms, rendererName().c_str());
      std::fflush(stdout);
    }
  }
}

bool SdlBackend::SetClipboardText(const std::string& text) { return SDL_SetClipboardText(text.c_str()) == 0; }

void SdlBackend::Prefetch(const std::vector<std::pair<std::string, std::shared_ptr<const Sprite>>>& sprites) {
  SdlTextureCache::Early early;
  size_t pixels = 0;
  for (const auto& [name, sprite] : sprites)
    if (sprite) {
      // Negative sizes count as 0; cast directly to size_t they would become enormous.
      pixels += static_cast<size_t>(std::max(0, sprite->width)) * static_cast<size_t>(std::max(0, sprite->height));
      // Each sprite is prepared on its own thread. The captured shared_ptr keeps the sprite alive
      // until that is done, even if the caller lets go of it.
      early.emplace_back(name, std::async(std::launch::async, [s = sprite] {
        auto prepared = SdlTextureCache::Prepare(s);
        SDL_TLSCleanup();  // SDL's per-thread state, which only its own threads free
        return prepared;
      }));
    }
  SdlTextureCache::Warm(pixels);
  // Once open, the textures take them now: Open has already adopted what came before it.
  if (impl_->draw) {
    impl_->draw->textures().Adopt(std::move(early));
    return;
  }
  // Appended rather than assigned, so several calls before Open add up.
  for (auto& e : early) impl_->early.push_back(std::move(e));
}

void SdlBackend::PrefetchFonts() { SdlTextRenderer::PrefetchFonts(); }

void SdlBackend::SetSpriteSource(SpriteSource source) {
  // Takes effect only between Open and Close; a source given at another time is dropped.
  if (impl_->draw) impl_->draw->SetSpriteSource(std::move(source));
}
ScreenCapture& SdlBackend::capture() { return impl_->capture; }
// Valid only between Open and Close, as there is no object to refer to otherwise.
SdlRenderer& SdlBackend::renderer() { return *impl_->draw; }
bool SdlBackend::vsync() const { return impl_->vsync; }
SdlBackend::FrameStats SdlBackend::frameStats() const { return impl_->frames; }
SdlBackend::TextureStats SdlBackend::textureStats() const {
  if (!impl_->draw) return {};
  const SdlTextureCache& t = impl_->draw->textures();
  return {t.size(), t.preloadAsked(), t.preloadFinished(), t.decodedOnDraw()};
}
const DrawStats& SdlBackend::lastFrameStats() const {
  // The function returns a reference, so the empty result needs to outlive the call.
  static const DrawStats none;
  return impl_->draw ? impl_->draw->lastFrame() : none;
}

std::string SdlBackend::rendererName() const {
  SDL_RendererInfo info{};
  if (!impl_->renderer || SDL_GetRendererInfo(impl_->renderer, &info) != 0 || !info.name) return "none";
  return info.name;
}

// Covers every press presented since the backend was created; without any, all figures are 0.
SdlBackend::LatencyStats SdlBackend::tapLatency() const {
  const std::vector<double>& v = impl_->latenciesMs;
  LatencyStats out;
  out.samples = static_cast<int>(v.size());
  out.medianMs = Percentile(v, 0.5);
  out.p95Ms = Percentile(v, 0.95);
  out.maxMs = v.empty() ? 0 : *std::max_element(v.begin(), v.end());
  return out;
}

// Puts a press and a release into SDL's own queue, so that the tap takes the same path through
// Handle as a real one at the next PumpEvents. The position is in window points from the top left,
// cut to whole numbers: 10.9 becomes 10.
void SdlBackend::InjectTap(float x, float y) {
  const Uint32 window = impl_->window ? SDL_GetWindowID(impl_->window) : 0;
  for (Uint32 type : {static_cast<Uint32>(SDL_MOUSEBUTTONDOWN), static_cast<Uint32>(SDL_MOUSEBUTTONUP)}) {
    SDL_Event e{};
    e.type = type;
    e.button.windowID = window;
    // Must differ from SDL_TOUCH_MOUSEID, or Handle would skip the event as a copy of a touch.
    e.button.which = 0;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = static_cast<Sint32>(x);
    e.button.y = static_cast<Sint32>(y);
    // SDL stamps the event with the current time as it is pushed, so injected taps count in
    // tapLatency too.
    SDL_PushEvent(&e);
  }
}

// Queued like a real window event and handled at the next PumpEvents. A loss sends Escape only if
// focus was held; an offscreen run starts without it, so there a gain has to be injected first.
void SdlBackend::InjectFocus(bool gained) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.windowID = impl_->window ? SDL_GetWindowID(impl_->window) : 0;
  e.window.event = gained ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
  SDL_PushEvent(&e);
}

}  // namespace engine
