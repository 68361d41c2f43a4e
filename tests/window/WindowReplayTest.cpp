// A run played in the window replays headless to the same score and the same last frame: the window's
// frames give the game whole 1/60 s steps, and the replay keeps the frames of other than one. A weak bot
// keeps the run short: the window plays in real time.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/RunBinary.h"

namespace {
namespace fs = std::filesystem;

TEST(WindowReplay, ARunPlayedInTheWindowReplaysHeadlessToItsScore) {
  if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
  testsupport::TempDir dir("window-replay");
  const fs::path data = dir.path() / "data";
  const std::string game = std::string(ZORBLAST_BINARY_DIR) + "/bin/zorblast-game";
  const auto played = testsupport::RunShell(
      "env SDL_FRAMEBUFFER_ACCELERATION=0 SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy "
      "xvfb-run -a -s '-screen 0 720x1280x24 -noreset' " + game +
      " --server none --seed 3 --autoplay --runs 1 --bot-skill 0.2 --seconds 300 --data-dir " + data.string() + " 2>&1");
  ASSERT_EQ(played.code, 0) << played.output;
  const fs::path run = data / "replays" / "run-000001.replay";
  ASSERT_TRUE(fs::exists(run)) << played.output;
  const auto replayed = testsupport::RunBinary("zorblast-game", "--headless --server none --replay " + run.string());
  EXPECT_EQ(replayed.code, 0) << replayed.output;
  EXPECT_NE(replayed.output.find("\"match\":true"), std::string::npos) << replayed.output;
}

}  // namespace
