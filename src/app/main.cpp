// zorblast-game: the game in a window, or headless for tests, tools and debugging.
#include <cstdio>
#include <string>
#include <vector>

#include "app/GameRunner.h"
#include "app/Options.h"
#include "platform/backend/headless/HeadlessBackend.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  app::GameOptions options;
  std::string error;
  switch (app::ParseOptions(args, options, error)) {
    case app::ParseResult::kHelp:
      std::fputs(app::HelpText().c_str(), stdout);
      return 0;
    case app::ParseResult::kError:
      std::fprintf(stderr, "zorblast-game: %s\n", error.c_str());
      return 2;
    case app::ParseResult::kRun:
      break;
  }
  if (!options.headless) {
    std::fprintf(stderr, "zorblast-game: this build has no window backend yet; run with --headless\n");
    return 2;
  }
  engine::HeadlessBackend backend;
  return app::RunGame(options, backend);
}
