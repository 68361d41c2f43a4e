// The road of a first session through every screen, headless, driven by the script a person would
// follow (tests/scenes/walkthrough.txt): each press must land on a shown button, and the screens must
// come and go in the order of the road.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/RunBinary.h"

namespace {
using testsupport::ReadTrace;
using testsupport::RunBinary;
using testsupport::TempDir;

TEST(Walkthrough, AFirstSessionPassesEveryScreenAndEndsInKorean) {
  TempDir dir("walkthrough");
  const auto trace = dir.path() / "trace.jsonl";
  const std::string script = std::string(ZORBLAST_TEST_FIXTURES) + "/scenes/walkthrough.txt";
  const auto r = RunBinary("zorblast-game", "--headless --server none --seed 5 --seconds 120 --data-dir " +
                                                (dir.path() / "data").string() + " --script " + script +
                                                " --trace " + trace.string());
  ASSERT_EQ(r.code, 0) << r.output;

  std::vector<std::string> road;  // screens shown and hidden, runs ended and restarted, in order
  std::vector<std::string> language;
  int presses = 0, waits = 0;
  for (const auto& e : ReadTrace(trace)) {
    const std::string ev = e["event"];
    if (ev == "script_button") {
      ++presses;
      EXPECT_TRUE(e["pressed"].get<bool>()) << "line " << e["line"] << ": " << e["name"] << " was not on screen";
    }
    if (ev == "script_wait") ++waits;
    if (ev == "screen") road.push_back(std::string(e["shown"].get<bool>() ? "+" : "-") + e["name"].get<std::string>());
    if (ev == "game_over" || ev == "restart") road.push_back(ev);
    if (ev == "language") language.push_back(e["code"]);
  }
  EXPECT_EQ(presses, 16);
  EXPECT_EQ(waits, 10) << "every wait was met";
  const std::vector<std::string> expected = {
      "+MainPanel", "-MainPanel", "+InGamePanel", "+Panel - tutorial", "-Panel - tutorial", "+PausePanel",
      "-PausePanel", "+RetryPanel", "-RetryPanel", "+MissionPanel", "game_over", "-MissionPanel", "+GameoverPanel",
      "-GameoverPanel", "restart", "+PausePanel",
      // Home from the pause reloads the scene, which takes the run's screens down.
      "-InGamePanel", "-PausePanel", "+MainPanel",
      // So does the language switch; the new home screen's settings open in Korean.
      "+SettingPanel", "+SelectLanguagePanel", "-MainPanel", "-SettingPanel", "-SelectLanguagePanel", "+MainPanel",
      "+SettingPanel"};
  // The exit tears down whatever is still open.
  while (!road.empty() && road.back() != "+SettingPanel") road.pop_back();
  EXPECT_EQ(road, expected);
  ASSERT_FALSE(language.empty());
  EXPECT_EQ(language.back(), "ko");
}

}  // namespace
