// Scripted input reaches the frame whose real time has reached the command's time.
#include <gtest/gtest.h>

#include "app/InputScript.h"
#include "platform/Engine.h"
#include "platform/core/Input.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/ui/InputField.h"

namespace {
using namespace engine;

TEST(InputScript, CommandsArriveInTheFrameThatReachesTheirTime) {
  Engine::Reset();
  Screen::SetSize(1080, 1920);
  app::InputScript script;
  std::string error;
  ASSERT_TRUE(script.Parse("1.0 tap right\n0.5 back  # sorted by time\n0.5 tap 100 200\n2 key a\n", error)) << error;

  struct Seen {
    int64_t frame;
    std::string what;
    Vector2 pos;
  };
  std::vector<Seen> seen;
  for (int i = 0; i < 150; ++i) {
    script.QueueDue(Time::realtimeSinceStartupAsDouble() + 1.0 / 60);
    Engine::Tick(1.0 / 60);
    if (Input::GetKeyDown(KeyCode::Escape)) seen.push_back({Time::frameCount(), "back", {}});
    if (Input::GetKeyDown(KeyCode::A)) seen.push_back({Time::frameCount(), "a", {}});
    if (Input::GetMouseButtonDown(0)) seen.push_back({Time::frameCount(), "tap", Input::mousePosition()});
  }
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[0].what, "back");
  EXPECT_EQ(seen[0].frame, 30);
  EXPECT_EQ(seen[1].what, "tap");
  EXPECT_EQ(seen[1].frame, 30);
  EXPECT_EQ(seen[1].pos, (Vector2{100, 1720}));  // top-left origin in the script, bottom-left in Input
  EXPECT_EQ(seen[2].frame, 60);
  EXPECT_EQ(seen[2].pos, (Vector2{810, 960}));  // right half
  EXPECT_EQ(seen[3].what, "a");
  EXPECT_EQ(seen[3].frame, 120);
  EXPECT_TRUE(script.finished());
  Engine::Reset();
}

TEST(InputScript, CaptureGoesToTheHandlerInItsFrameAndHeadlessRunsSaySoOnce) {
  Engine::Reset();
  app::InputScript script;
  std::string error;
  EXPECT_FALSE(script.Parse("1 capture\n", error));
  EXPECT_NE(error.find("line 1"), std::string::npos);
  ASSERT_TRUE(script.Parse("0.5 capture shots/main screen.png\n1.0 capture b.png\n", error)) << error;
  ASSERT_EQ(script.commands().size(), 2u);
  EXPECT_EQ(script.commands()[0].kind, app::ScriptCommand::Kind::kCapture);
  EXPECT_EQ(script.commands()[0].name, "shots/main screen.png");

  std::vector<std::pair<int64_t, std::string>> asked;
  app::InputScript::SetCaptureHandler([&](const std::string& path) { asked.emplace_back(Time::frameCount() + 1, path); });
  for (int i = 0; i < 70; ++i) {
    script.QueueDue(Time::realtimeSinceStartupAsDouble() + 1.0 / 60);
    Engine::Tick(1.0 / 60);
  }
  app::InputScript::SetCaptureHandler(nullptr);
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[0], (std::pair<int64_t, std::string>{30, "shots/main screen.png"}));  // the frame that reaches 0.5 s
  EXPECT_EQ(asked[1].first, 60);

  // Without a handler nothing is asked for, and one line says why.
  Engine::Reset();
  ASSERT_TRUE(script.Parse("0 capture a.png\n0 capture b.png\n", error)) << error;
  testing::internal::CaptureStderr();
  script.QueueDue(1.0 / 60);
  const std::string log = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(script.finished());
  EXPECT_NE(log.find("headless"), std::string::npos);
  EXPECT_EQ(log.find("capture"), log.rfind("capture"));
  Engine::Reset();
}

TEST(InputScript, AWaitHoldsTheRestUntilItsObjectIsShownAndKeepsTheirSpacing) {
  Engine::Reset();
  app::InputScript script;
  std::string error;
  EXPECT_FALSE(script.Parse("1 wait\n", error));
  ASSERT_TRUE(script.Parse("0.5 wait Late Panel\n1.0 back\n", error)) << error;
  GameObject& panel = Scene::Active().Create("Late Panel");
  panel.SetActive(false);

  int64_t backAt = -1;
  for (int i = 0; i < 200; ++i) {
    if (Time::frameCount() == 90) panel.SetActive(true);  // shown 1.5 s in, a second after the wait fell due
    script.QueueDue(Time::realtimeSinceStartupAsDouble() + 1.0 / 60);
    Engine::Tick(1.0 / 60);
    if (Input::GetKeyDown(KeyCode::Escape)) backAt = Time::frameCount();
  }
  // The back key comes half a second after the wait was met, not at 1.0 s.
  EXPECT_GE(backAt, 90 + 30);
  EXPECT_LE(backAt, 90 + 32);
  EXPECT_TRUE(script.finished());
  Engine::Reset();
}

// A wait gives up once it has held the script for its limit, counted from when it fell due (after the
// earlier waits' holds), and names its line; nothing after it is queued.
TEST(InputScript, AWaitForAnObjectThatNeverShowsGivesUpAfterItsLimit) {
  const struct {
    const char* script;
    double givesUpAt;  // seconds
    const char* says;
  } cases[] = {
      {"0.5 wait Never Shown\n1 back\n", 30.5, "script line 1: gave up waiting for Never Shown after 30 s"},
      {"0.5 wait Never Shown 2\n1 back\n", 2.5, "script line 1: gave up waiting for Never Shown after 2 s"},
      // Late Panel shows at 2 s, so the next line falls due at 2.5 s and gives up 1.5 s later.
      {"0.5 wait Late Panel 10\n1 wait Never 1.5\n2 back\n", 4.0, "script line 2: gave up waiting for Never after 1.5 s"},
  };
  for (const auto& c : cases) {
    Engine::Reset();
    app::InputScript script;
    std::string error;
    ASSERT_TRUE(script.Parse(c.script, error)) << error;
    GameObject& late = Scene::Active().Create("Late Panel");
    late.SetActive(false);
    int64_t failedAt = -1;
    bool back = false;
    for (int i = 0; i < 60 * 40 && failedAt < 0; ++i) {
      if (Time::frameCount() == 120) late.SetActive(true);
      script.QueueDue(Time::realtimeSinceStartupAsDouble() + 1.0 / 60);
      if (!script.failure().empty()) failedAt = Time::frameCount() + 1;
      Engine::Tick(1.0 / 60);
      back = back || Input::GetKeyDown(KeyCode::Escape);
    }
    EXPECT_NEAR(failedAt / 60.0, c.givesUpAt, 1.5 / 60) << c.script;
    EXPECT_EQ(script.failure().find(c.says), 0u) << script.failure();
    EXPECT_FALSE(back) << c.script;
    EXPECT_FALSE(script.finished()) << c.script;
  }
  // A name may end in a word that is not a number; a lone number is a name.
  app::InputScript script;
  std::string error;
  ASSERT_TRUE(script.Parse("0 wait Panel - tutorial\n0 wait 10\n0 wait Late Panel   7\n", error)) << error;
  EXPECT_EQ(script.commands()[0].name, "Panel - tutorial");
  EXPECT_EQ(script.commands()[0].limit, app::kDefaultWaitSeconds);
  EXPECT_EQ(script.commands()[1].name, "10");
  EXPECT_EQ(script.commands()[2].name, "Late Panel");
  EXPECT_EQ(script.commands()[2].limit, 7);
  Engine::Reset();
}

TEST(InputScript, LinesThatCouldStallOrMisfireAreRejectedWithTheirNumber) {
  const struct {
    const char* line;
    const char* says;
  } cases[] = {
      {"nan back", "not a time"},  // would never fall due and break the ordering of the sort
      {"-nan back", "not a time"},
      {"inf quit", "not a time"},
      {"1e300 quit", "not a time"},
      {"-1 back", "not a time"},
      {"0x10 back", "not a time"},
      {"1s back", "not a time"},
      {"1 tap inf 10", "coordinates"},
      {"1 tap 10 nan", "coordinates"},
      {"1 tap 1e30 10", "coordinates"},
      {"1 tap -5 10", "coordinates"},
      {"1 tap 10", "coordinates"},
      {"1 tap 10px 20", "coordinates"},
      {"1 tap left now", "nothing after"},
      {"1 tap 10 20 30", "nothing after"},
      {"1 back twice", "nothing after"},
      {"1 quit now", "nothing after"},
      {"1 key a b", "one key name"},
      {"1 type", "field's object name"},
      {"1 type CouponInputField", "a text after"},
  };
  for (const auto& c : cases) {
    app::InputScript script;
    std::string error;
    EXPECT_FALSE(script.Parse("0.5 back\n# fine so far\n" + std::string(c.line) + "\n", error)) << c.line;
    EXPECT_EQ(error.rfind("script line 3: ", 0), 0u) << c.line << ": " << error;
    EXPECT_NE(error.find(c.says), std::string::npos) << c.line << ": " << error;
  }
  app::InputScript script;
  std::string error;
  ASSERT_TRUE(script.Parse("1e1 tap 0 16384\n.5 tap 540 960.5\n2 back # a comment is not a word\n", error)) << error;
  ASSERT_EQ(script.commands().size(), 3u);
  EXPECT_EQ(script.commands()[0].at, 0.5);
  EXPECT_EQ(script.commands()[2].at, 10);
  EXPECT_EQ(script.commands()[2].y, 16384);
}

// A typed text lands in the named entry in the frame of its time, spaces kept.
TEST(InputScript, TypeFillsTheNamedEntry) {
  Engine::Reset();
  app::InputScript script;
  std::string error;
  ASSERT_TRUE(script.Parse("0.5 type CodeField AB 12\n", error)) << error;
  auto& field = Scene::Active().Create("CodeField").AddComponent<ui::InputField>();
  std::vector<std::string> seen;
  for (int i = 0; i < 40; ++i) {
    script.QueueDue(Time::realtimeSinceStartupAsDouble() + 1.0 / 60);
    Engine::Tick(1.0 / 60);
    seen.push_back(field.text());
  }
  EXPECT_EQ(seen[28], "");
  EXPECT_EQ(seen[29], "AB 12");  // frame 30 ends at 0.5 s
  EXPECT_TRUE(script.finished());
  Engine::Reset();
}

}  // namespace
