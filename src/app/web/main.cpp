// zorblast-game in the browser: the window backend drawing on the page's canvas, one GameSession step
// per animation frame. The page passes the command line (index.html: each `arg` of its address); the
// packed data is preloaded at /data, the profile lives in /profile, and the server is the page's origin
// unless --server names another.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/GameRunner.h"
#include "app/Options.h"
#include "cli/CommandLine.h"
#include "data/AssetBundleCenter.h"
#include "platform/backend/sdl/ScreenCapture.h"
#include "platform/backend/sdl/SdlBackend.h"
#include "platform/backend/web/BrowserLoop.h"
#include "platform/backend/web/HistoryBack.h"
#include "platform/backend/web/Page.h"
#include "platform/backend/web/PageInspector.h"
#include "platform/media/Sprite.h"
#include "platform/services/Application.h"
#include "platform/services/ScreenGrab.h"
#include "platform/store/Resources.h"
#include "scenes/LoadingScene.h"

namespace {

// Everything the frame callbacks use; it outlives main, which returns once the first frame is booked.
struct WebGame {
  // Members are built in the order they are declared, so options and backend must stay ahead of
  // session, which is constructed from both. The options are copied because main's own end with
  // main.
  explicit WebGame(const app::GameOptions& o) : options(o), backend(BackendConfig(o)), session(options, backend) {}
  static engine::SdlBackend::Config BackendConfig(const app::GameOptions& o) {
    engine::SdlBackend::Config config;
    config.width = o.windowWidth;
    config.height = o.windowHeight;
    config.pace = false;  // the browser's animation frames are the pace
    config.reportFirstPresent = o.exitAfterFirstFrame;
    return config;
  }
  app::GameOptions options;
  engine::SdlBackend backend;
  app::GameSession session;
};

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  app::GameOptions options;
  std::string error;
  // Help and version end with status 0, a command line that cannot be parsed with 2, and unusable
  // options with 1.
  switch (app::ParseOptions(args, options, error)) {
    case app::ParseResult::kHelp:
      std::fputs(app::HelpText().c_str(), stdout);
      return 0;
    case app::ParseResult::kVersion:
      std::printf("zorblast-game %s\n", std::string(cli::Version()).c_str());
      return 0;
    case app::ParseResult::kError:
      std::fprintf(stderr, "zorblast-game: %s\n", app::Printable(error).c_str());
      return 2;
    case app::ParseResult::kUnusable:
      std::fprintf(stderr, "zorblast-game: %s\n", app::Printable(error).c_str());
      return 1;
    case app::ParseResult::kRun:
      break;
  }
  if (options.headless) {
    std::fprintf(stderr, "zorblast-game: the browser build always draws on its page; --headless is for the native build\n");
    return 2;
  }
  engine::Application::SetDataPath("/data");
  // The browser defaults fill only what the command line left empty. They must be set before
  // WebGame copies the options below.
  if (options.dataDir.empty()) options.dataDir = "/profile";
  if (options.server.empty()) options.server = engine::web::Page::Origin();
  // Replaces any frame count given on the command line.
  if (options.exitAfterFirstFrame) options.frames = 1;

  // The callbacks below capture this pointer by value; an object on main's stack would be gone by
  // the time they run.
  auto* game = new WebGame(options);
  engine::SdlBackend::PrefetchFonts();
  // The loading scene's sprites are loaded here and handed to the backend before it opens, ahead
  // of the general sprite source, which is installed only afterwards.
  std::vector<std::pair<std::string, std::shared_ptr<const engine::Sprite>>> first;
  for (const std::string& name : scenes::LoadingSceneSprites()) first.emplace_back(name, engine::Resources::LoadSprite(name));
  game->backend.Prefetch(first);
  if (game->backend.Open(&error) != engine::SdlBackend::OpenResult::kOpen) {
    std::fprintf(stderr, "zorblast-game: cannot draw on the page (%s)\n", error.c_str());
    return 1;
  }
  game->backend.SetSpriteSource([](std::string_view name) { return Kelvaran::AssetBundleCenter::Instance().FindSprite(name); });
  // Both readers reach into the game's backend, so they have to be removed before that backend is
  // closed.
  engine::ScreenGrab::SetReader({[game](engine::ScreenGrab::ImageCallback done) { game->backend.capture().RequestImage(std::move(done)); },
                                 [game](const std::string& path) { game->backend.capture().RequestPng(path); }});
  // A session that does not start never gets a frame loop, so the ending callback below will not
  // run; Finish is called here instead and supplies the exit status.
  if (!game->session.Start()) return game->session.Finish();
  engine::web::HistoryBack::Install();
  engine::web::PageInspector::Expose();
  // The ending is passed as a second callback because code placed after Run would execute while
  // the game is still going.
  engine::web::BrowserLoop::Run([game] { return game->session.Step(); },
                                [game] {
                                  // The order matters: the session finishes while its backend is
                                  // still open, then the screen readers go, and only then does the
                                  // backend close.
                                  const int code = game->session.Finish();
                                  engine::ScreenGrab::SetReader({});
                                  game->backend.Close();
                                  std::printf("zorblast-game: the game ended (exit status %d)\n", code);
                                  // No return from main follows this point to flush the output.
                                  std::fflush(stdout);
                                });
  // Says only that the loop was started; the game's own status is the one printed by the ending
  // callback.
  return 0;
}
