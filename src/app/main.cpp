// zorblast-game: the game in a window, or headless for tests, tools and debugging.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/GameRunner.h"
#include "app/InputScript.h"
#include "app/Options.h"
#include "app/ScratchDataFolder.h"
#include "cli/CommandLine.h"
#include "data/AssetBundleCenter.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/services/IntentBridge.h"
#include "platform/services/ScreenGrab.h"
#include "platform/services/ShareSheet.h"
#include "platform/backend/sdl/ScreenCapture.h"
#include "platform/backend/sdl/SdlBackend.h"
#include "platform/media/Sprite.h"
#include "platform/store/Resources.h"
#include "scenes/LoadingScene.h"

namespace {

// With no session bus to reach, opening the window has D-Bus fork a helper to start one (for this game
// alone, left running after it). A fork while the decoding workers hold locks can leave the child
// stuck, so when no bus is known the address names none: an address of no kind D-Bus knows, which
// fails at once without starting anything.
void NoSessionBusLaunch() {
  if (std::getenv("DBUS_SESSION_BUS_ADDRESS")) return;
  if (const char* run = std::getenv("XDG_RUNTIME_DIR")) {
    std::error_code ec;
    if (std::filesystem::exists(std::filesystem::path(run) / "bus", ec)) return;
  }
  setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
}

int RunWindow(app::GameOptions options, std::chrono::steady_clock::time_point startedAt) {
  engine::SdlBackend::Config config;
  config.width = options.windowWidth;
  config.height = options.windowHeight;
  config.reportFirstPresent = options.exitAfterFirstFrame;
  config.startedAt = startedAt;
  config.frameLogPath = options.frameLogPath;
  engine::SdlBackend backend(config);
  // The loading screen's pictures decode and its fonts are read on workers while the window opens.
  NoSessionBusLaunch();
  engine::SdlBackend::PrefetchFonts();
  std::vector<std::pair<std::string, std::shared_ptr<const engine::Sprite>>> first;
  for (const std::string& name : scenes::LoadingSceneSprites()) first.emplace_back(name, engine::Resources::LoadSprite(name));
  backend.Prefetch(first);
  std::string error;
  switch (backend.Open(&error)) {
    case engine::SdlBackend::OpenResult::kOpen:
      break;
    case engine::SdlBackend::OpenResult::kNoDisplay:
      std::fprintf(stderr, "zorblast-game: there is no display to open a window on (%s); run with --headless\n",
                   error.c_str());
      return 2;
    case engine::SdlBackend::OpenResult::kFailed:
      std::fprintf(stderr, "zorblast-game: cannot open the window (%s)\n", error.c_str());
      return 1;
  }
  // The renderer draws the bundle's sprites, and before it is open the loading scene's from the pak.
  backend.SetSpriteSource([](std::string_view name) { return Kelvaran::AssetBundleCenter::Instance().FindSprite(name); });
  app::InputScript::SetCaptureHandler([&backend](const std::string& path) { backend.capture().RequestPng(path); });
  engine::ShareSheet::SetHandler([](const std::string& text) {
    if (!engine::SdlBackend::SetClipboardText(text)) std::fprintf(stderr, "zorblast-game: the clipboard took no text\n");
  });
  // A started intent's text goes on the clipboard, the desktop's nearest thing to a share target.
  engine::android::Activity::SetHandler([](const engine::android::Intent& intent) {
    if (!engine::SdlBackend::SetClipboardText(intent.extra(engine::android::Intent::EXTRA_TEXT)))
      std::fprintf(stderr, "zorblast-game: the clipboard took no text\n");
  });
  engine::ScreenGrab::SetReader({[&backend](engine::ScreenGrab::ImageCallback done) { backend.capture().RequestImage(std::move(done)); },
                                 [&backend](const std::string& path) { backend.capture().RequestPng(path); }});
  if (options.exitAfterFirstFrame) options.frames = 1;

  const int code = app::RunGame(options, backend);
  app::InputScript::SetCaptureHandler(nullptr);
  engine::ScreenGrab::SetReader({});
  engine::android::Activity::SetHandler(nullptr);
  if (options.reportLatency) {
    const auto l = backend.tapLatency();
    std::printf("zorblast-game: tap to present: %d taps, median %.1f ms, p95 %.1f ms, max %.1f ms\n", l.samples,
                l.medianMs, l.p95Ms, l.maxMs);
    if (!options.scriptPath.empty() || options.autoplay)
      std::printf("zorblast-game: (the window's own taps and clicks only: script and bot taps are not counted)\n");
  }
  if (!options.frameLogPath.empty()) {
    const auto f = backend.frameStats();
    std::printf("zorblast-game: %lld frames presented, %lld late, %lld gaps over 20 ms, worst gap %.1f ms, worst work %.1f ms\n",
                f.presented, f.late, f.gapsOver20Ms, f.worstGapMs, f.worstWorkMs);
  }
  backend.Close();
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  const auto startedAt = std::chrono::steady_clock::now();
  std::vector<std::string> args(argv + 1, argv + argc);
  app::GameOptions options;
  std::string error;
  const app::ParseResult parsed = app::ParseOptions(args, options, error);
  switch (parsed) {
    case app::ParseResult::kHelp:
      std::fputs(app::HelpText().c_str(), stdout);
      return 0;
    case app::ParseResult::kVersion:
      std::printf("zorblast-game %s\n", std::string(cli::Version()).c_str());
      return 0;
    case app::ParseResult::kError:
    case app::ParseResult::kUnusable:
      std::fprintf(stderr, "zorblast-game: %s\n", app::Printable(error).c_str());
      return parsed == app::ParseResult::kError ? 2 : 1;
    case app::ParseResult::kRun:
      break;
  }
  app::ScratchDataFolder scratch;
  if (app::ScratchDataFolder::Wanted(options)) {
    if (!scratch.Create(error)) {
      std::fprintf(stderr, "zorblast-game: %s\n", app::Printable(error).c_str());
      return 1;
    }
    options.dataDir = scratch.path();
  }
  if (!app::LockDataFolder(options)) return 1;
  if (!options.headless) return RunWindow(options, startedAt);
  if (!options.frameLogPath.empty())
    std::fprintf(stderr, "zorblast-game: --frame-log is ignored headless (no frames are presented)\n");
  // Not a warning: the run is fine, only silent; stdout, flushed, as the run may last until it is stopped.
  if (const std::string note = app::NothingToDoNote(options); !note.empty()) {
    std::printf("%s\n", note.c_str());
    std::fflush(stdout);
  }
  engine::HeadlessBackend backend;
  // Nothing to simulate ahead of the clock: frames at the wall clock's pace, not as fast as a core goes.
  backend.SetRealTimePacing(!app::NothingToDoNote(options).empty());
  return app::RunGame(options, backend);
}
