// The game in a real window under a virtual X server with SDL's software renderer: a scripted run
// captures the home screen, starts a battle through the StartButton, strikes left and right, and
// captures the battle; the walkthrough script passes every screen and captures each. The frames stay in
// build/artifacts/window/ for people to look at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "platform/media/PngReader.h"
#include "support/RunBinary.h"

namespace {
namespace fs = std::filesystem;
using testsupport::ReadTrace;
using testsupport::TempDir;

// The shell's exit status is 0 only when it finds xvfb-run on the PATH. Tests that need a window
// skip on false instead of failing, so a machine without it still passes the suite.
bool HaveXvfbRun() { return std::system("command -v xvfb-run >/dev/null 2>&1") == 0; }

// The redirect is appended to the end of cmd, so in a chain such as "cd x && env ..." it applies
// to the last command. That puts the game's error output into the result, where the failure
// messages and the no-display test look for it.
testsupport::RunResult RunCommand(const std::string& cmd) { return testsupport::RunShell(cmd + " 2>&1"); }

// Packs each pixel into one integer, so (1, 2, 3) becomes 0x010203, and lets the set drop repeats.
// A frame of one flat colour gives 1. It reads three bytes per pixel, so the image needs at least
// three channels.
size_t DistinctColours(const engine::RasterImage& img) {
  std::set<uint32_t> colours;
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      const uint8_t* p = img.at(x, y);
      colours.insert(uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2]);
    }
  return colours.size();
}

// Compares pixel by pixel, and a difference of one level in one channel counts as much as a
// complete change. Both images must be non-empty, tightly packed RGB of the same size, because b
// is indexed by the length of a.
double ShareOfDifferentPixels(const engine::RasterImage& a, const engine::RasterImage& b) {
  size_t differ = 0;
  // Written as i + 2 < size because size - 2 would wrap round to a huge unsigned number for an
  // empty image.
  for (size_t i = 0; i + 2 < a.pixels.size(); i += 3)
    if (a.pixels[i] != b.pixels[i] || a.pixels[i + 1] != b.pixels[i + 1] || a.pixels[i + 2] != b.pixels[i + 2]) ++differ;
  return static_cast<double>(differ) / static_cast<double>(a.pixels.size() / 3);
}

TEST(Window, AScriptedRunCapturesTheHomeScreenAndTheBattle) {
  if (!HaveXvfbRun()) GTEST_SKIP() << "xvfb-run is not installed";
  TempDir dir("window");
  const fs::path frames = fs::path(ZORBLAST_BINARY_DIR) / "artifacts" / "window";
  fs::create_directories(frames);
  const fs::path home = frames / "home.png", battle = frames / "battle.png";
  // Captures from an earlier run would otherwise satisfy the checks below even if this run wrote
  // none.
  fs::remove(home);
  fs::remove(battle);

  const fs::path script = dir.path() / "run.txt";
  {
    // The enclosing braces close the stream, which flushes the script to disk before the game is
    // started to read it.
    std::ofstream out(script);
    // Waits, not fixed times: a window run is real time, and the loading takes what the machine takes.
    out << "0.5 wait TapToStartButton\n0.6 button TapToStartButton\n1.0 wait StartButton\n1.5 capture "
        << home.string() << "\n2.0 button StartButton\n"
        << "2.1 wait TutorialCloseButton\n2.4 button TutorialCloseButton\n";  // a fresh profile's first run
    // Even steps tap left and odd ones right, from 2.6 s to 2.6 + 0.25 * 11 = 5.35 s, so the last
    // tap comes before the capture at 6.0.
    for (int i = 0; i < 12; ++i) out << 2.6 + 0.25 * i << (i % 2 ? " tap right\n" : " tap left\n");
    out << "6.0 capture " << battle.string() << "\n6.5 quit\n";
  }
  const fs::path trace = dir.path() / "trace.jsonl";
  // The software renderer presents through the window's own framebuffer, not through OpenGL.
  const std::string cmd = "env SDL_FRAMEBUFFER_ACCELERATION=0 SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy "
                          "xvfb-run -a -s '-screen 0 720x1280x24 -noreset' " +
                          std::string(ZORBLAST_BINARY_DIR) + "/bin/zorblast-game --server none --seed 3 --seconds 60"
                          " --data-dir " + (dir.path() / "data").string() + " --script " + script.string() +
                          " --trace " + trace.string();
  const auto r = RunCommand(cmd);
  ASSERT_EQ(r.code, 0) << r.output;

  bool pressed = false;
  int strikes = 0;
  for (const auto& e : ReadTrace(trace)) {
    if (e["event"] == "start") {
      EXPECT_EQ(e["backend"], "sdl");
    }
    if (e["event"] == "script_button") pressed = e["pressed"].get<bool>();
    // Input events may lack a source; the default keeps the lookup from throwing and leaves them
    // uncounted.
    if (e["event"] == "input" && e.value("source", "") == "tap") ++strikes;
  }
  EXPECT_TRUE(pressed) << "the StartButton was on the screen and took the press";
  EXPECT_GT(strikes, 0) << "taps in the battle struck";

  std::string error;
  const auto a = engine::PngReader::ReadFile(home.string(), &error);
  ASSERT_TRUE(a) << error << "\n" << r.output;
  const auto b = engine::PngReader::ReadFile(battle.string(), &error);
  ASSERT_TRUE(b) << error << "\n" << r.output;
  for (const auto* img : {&*a, &*b}) {
    // The command passes no --window, so this is the size the game picks by itself on the 720x1280
    // screen.
    EXPECT_EQ(img->width, 540);
    EXPECT_EQ(img->height, 960);
    EXPECT_EQ(img->channels, 3);
    EXPECT_GT(DistinctColours(*img), 64u) << "not a blank frame";
  }
  // At 540x960 one percent is 5184 of 518400 pixels.
  EXPECT_GT(ShareOfDifferentPixels(*a, *b), 0.01) << "the battle does not look like the home screen";
}

// A window wider than 9:16 keeps the battle picture at 9:16 between black bands.
TEST(Window, AWideWindowShowsThePictureBetweenBlackBands) {
  if (!HaveXvfbRun()) GTEST_SKIP() << "xvfb-run is not installed";
  TempDir dir("window-wide");
  const fs::path shot = fs::path(ZORBLAST_BINARY_DIR) / "artifacts" / "window" / "wide_720x960.png";
  fs::remove(shot);
  const fs::path script = dir.path() / "run.txt";
  // The temporary stream is closed at the end of this statement, before the game starts. The
  // script has no quit line; --seconds 2 ends the run after the capture at 1.5.
  std::ofstream(script) << "1.5 capture " << shot.string() << "\n";
  const auto r = RunCommand(std::string("env SDL_FRAMEBUFFER_ACCELERATION=0 SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy "
                                        "xvfb-run -a -s '-screen 0 1280x1280x24 -noreset' ") +
                            ZORBLAST_BINARY_DIR + "/bin/zorblast-game --server none --seconds 2 --window 720x960 --data-dir " +
                            (dir.path() / "data").string() + " --script " + script.string());
  ASSERT_EQ(r.code, 0) << r.output;
  std::string error;
  const auto img = engine::PngReader::ReadFile(shot.string(), &error);
  ASSERT_TRUE(img) << error << "\n" << r.output;
  // The size has to hold before going on, since the column ranges below reach up to 720.
  ASSERT_EQ(img->width, 720);
  ASSERT_EQ(img->height, 960);
  // 9:16 of 960 is 540 wide: 90 columns of band on each side.
  auto blackShare = [&](int x0, int x1) {
    // The range is half-open, x0 included and x1 not, and all counts every pixel visited. Channels
    // below 8 pass as black, so near-black pixels count too.
    size_t black = 0, all = 0;
    for (int y = 0; y < img->height; ++y)
      for (int x = x0; x < x1; ++x, ++all) {
        const uint8_t* p = img->at(x, y);
        if (p[0] < 8 && p[1] < 8 && p[2] < 8) ++black;
      }
    return static_cast<double>(black) / static_cast<double>(all);
  };
  // The bands are columns 0 to 89 and 630 to 719. Each sample stops four columns short of the
  // picture, so blending at its edge cannot lower the share.
  EXPECT_GT(blackShare(0, 86), 0.95);
  EXPECT_GT(blackShare(634, 720), 0.95);
  // Columns 100 to 619 lie wholly inside the picture, which spans 90 to 629.
  EXPECT_LT(blackShare(100, 620), 0.5) << "the picture itself is drawn";
}

// Needs no xvfb-run, so it has no skip. Both display variables are unset, so a developer's own
// desktop session does not supply a display.
TEST(Window, WithoutADisplayTheGameSaysSoAndSuggestsHeadless) {
  const auto r = RunCommand("env -u DISPLAY -u WAYLAND_DISPLAY " + std::string(ZORBLAST_BINARY_DIR) +
                                         "/bin/zorblast-game --server none --frames 1 --data-dir /nonexistent-zorblast");
  EXPECT_EQ(r.code, 2) << r.output;
  EXPECT_NE(r.output.find("no display"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("--headless"), std::string::npos) << r.output;
}

TEST(Window, TheWalkthroughCapturesEveryScreen) {
  if (!HaveXvfbRun()) GTEST_SKIP() << "xvfb-run is not installed";
  TempDir dir("walkthrough-window");
  const fs::path frames = fs::path(ZORBLAST_BINARY_DIR) / "artifacts" / "window" / "walkthrough";
  // Clears the whole folder, so each image read below must come from this run.
  fs::remove_all(frames);
  fs::create_directories(frames);
  const std::string script = std::string(ZORBLAST_TEST_FIXTURES) + "/scenes/walkthrough.txt";
  // The script's captures name files in the working folder.
  const std::string cmd = "cd " + frames.string() +
                          " && env SDL_FRAMEBUFFER_ACCELERATION=0 SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy "
                          "xvfb-run -a -s '-screen 0 720x1280x24 -noreset' " +
                          std::string(ZORBLAST_BINARY_DIR) + "/bin/zorblast-game --server none --seed 5 --seconds 60"
                          " --data-dir " + (dir.path() / "data").string() + " --script " + script;
  const auto r = RunCommand(cmd);
  ASSERT_EQ(r.code, 0) << r.output;

  std::string error;
  // The order matters: the loop at the end compares each frame with the one before it. Every name
  // also needs a capture of that name in the walkthrough script.
  const char* names[] = {"home", "tutorial", "pause", "countdown", "retry", "mission", "gameover",
                         "settings", "language", "home_ko", "settings_ko"};
  std::map<std::string, engine::RasterImage> shots;
  for (const char* name : names) {
    const auto img = engine::PngReader::ReadFile((frames / (std::string(name) + ".png")).string(), &error);
    ASSERT_TRUE(img) << name << ": " << error << "\n" << r.output;
    EXPECT_GT(DistinctColours(*img), 64u) << name << " is a blank frame";
    // Keeps a copy, because the comparisons need pairs of frames after this loop's image is gone.
    shots.emplace(name, *img);
  }
  // Each step changed the picture: a press that did nothing would leave two frames alike.
  for (size_t i = 1; i < std::size(names); ++i)
    EXPECT_GT(ShareOfDifferentPixels(shots.at(names[i - 1]), shots.at(names[i])), 0.005) << names[i - 1] << " -> " << names[i];
  // These two are not neighbours in names, so the loop above never compares them.
  EXPECT_GT(ShareOfDifferentPixels(shots.at("settings"), shots.at("settings_ko")), 0.002) << "the settings are in Korean";
}

}  // namespace
