// Scripted input reaches the frame whose real time has reached the command's time.
#include <gtest/gtest.h>

#include "app/InputScript.h"
#include "platform/Engine.h"
#include "platform/core/Input.h"
#include "platform/core/Time.h"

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

}  // namespace
