// The order in which one frame reaches components is the order the tick is written in: a recording
// component receives every kind of callback, and the kinds of one frame, in the order they came, are
// compared with the order of the tick's steps in src/platform/Engine.cpp.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/Engine.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/anim/Tween.h"
#include "platform/core/Routine.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/physics/CircleCollider2D.h"

namespace {
using namespace engine;

std::vector<std::pair<int64_t, std::string>> g_heard;  // (frame, kind)

void Hear(const char* kind) { g_heard.emplace_back(Time::frameCount(), kind); }

class Doomed : public Component {
 protected:
  void OnDestroy() override { Hear("destruction"); }
};

// Receives each kind of callback every frame or every few frames: Update, a routine woken each frame, an
// animation event, trigger contacts (its partner steps in and out every other frame), a tween's values,
// an end-of-frame routine, and the destruction of an object it makes and destroys each frame.
class Recorder : public Component {
 public:
  GameObject* partner = nullptr;
  float tweened = 0;

 protected:
  void Awake() override { OnAnimationEvent("Beat", [] { Hear("animation events"); }); }
  void Start() override {
    StartRoutine(EachFrame());
    StartRoutine(EachEndOfFrame());
    Tween::To(*this, [this] { return tweened; }, [this](float v) { tweened = v, Hear("tweens"); }, 1, 100);
  }
  void Update() override {
    Hear("update");
    partner->transform().SetPosition({Time::frameCount() % 2 ? 0.5f : 5.0f, 0, 0});
    GameObject& doomed = gameObject().scene().Create("doomed");
    doomed.AddComponent<Doomed>();
    Destroy(&doomed);
  }
  void OnTriggerEnter2D(Collider2D&) override { Hear("triggers"); }

 private:
  Routine EachFrame() {
    for (;;) {
      co_await NextFrame{};
      Hear("routines");
    }
  }
  Routine EachEndOfFrame() {
    for (;;) {
      co_await EndOfFrame{};
      Hear("end of frame");
    }
  }
};

// The kinds in the order the tick's steps are written, read from the tick's body.
std::vector<std::string> WrittenOrder() {
  std::ifstream in(std::string(ZORBLAST_TEST_FIXTURES) + "/../src/platform/Engine.cpp");
  std::stringstream text;
  text << in.rdbuf();
  const std::string source = text.str();
  const size_t begin = source.find("void Engine::Tick(");
  EXPECT_NE(begin, std::string::npos) << "the tick function is gone from src/platform/Engine.cpp";
  const std::string body = source.substr(begin, source.find("\n}\n", begin) - begin);
  const std::pair<const char*, const char*> steps[] = {
      {"world.RunUpdates()", "update"},         {"Scheduler::RunDue()", "routines"},
      {"AnimationSystem::Step()", "animation events"}, {"Physics2D::Step()", "triggers"},
      {"Tween::StepAll()", "tweens"},           {"g_render()", "render"},
      {"Scheduler::RunEndOfFrame()", "end of frame"}, {"world.FlushDestroyed()", "destruction"},
  };
  std::vector<std::pair<size_t, std::string>> found;
  for (const auto& [call, kind] : steps) {
    const size_t at = body.find(call);
    EXPECT_NE(at, std::string::npos) << call << " is no longer in the tick";
    found.emplace_back(at, kind);
  }
  std::sort(found.begin(), found.end());
  std::vector<std::string> order;
  for (const auto& [at, kind] : found) order.push_back(kind);
  return order;
}

TEST(FrameOrder, OneFrameReachesComponentsInTheOrderTheTickIsWritten) {
  Engine::Reset();
  AnimatorController::ClearRegistry();
  g_heard.clear();
  Engine::SetRenderer([] { Hear("render"); });
  const auto controller = AnimatorController::Parse(
      R"({"default": "beat", "states": {"beat": {"length": 0.1, "loop": true, "events": [{"time": 0.05, "name": "Beat"}]}}})",
      "frame_order.anim.json");
  ASSERT_TRUE(controller) << controller.error;

  GameObject& partner = Scene::Active().Create("partner");
  partner.transform().SetPosition({5, 0, 0});
  auto& partnerBody = partner.AddComponent<CircleCollider2D>();
  partnerBody.radius = 0.5f;
  partnerBody.isTrigger = true;
  GameObject& recorder = Scene::Active().Create("recorder");
  auto& body = recorder.AddComponent<CircleCollider2D>();
  body.radius = 0.5f;
  body.isTrigger = true;
  recorder.AddComponent<Animator>().SetController(controller.controller);
  recorder.AddComponent<Recorder>().partner = &partner;

  for (int i = 0; i < 30; ++i) Engine::Tick(1.0 / 60);
  Engine::SetRenderer(nullptr);
  Engine::Reset();

  // The kinds of each frame in the order they first came; the first frame that had all of them.
  std::map<int64_t, std::vector<std::string>> byFrame;
  for (const auto& [frame, kind] : g_heard) {
    auto& kinds = byFrame[frame];
    if (std::find(kinds.begin(), kinds.end(), kind) == kinds.end()) kinds.push_back(kind);
  }
  const std::vector<std::string> written = WrittenOrder();
  const auto full = std::find_if(byFrame.begin(), byFrame.end(),
                                 [&](const auto& f) { return f.second.size() == written.size(); });
  ASSERT_NE(full, byFrame.end()) << "no frame reached every kind of callback";
  EXPECT_EQ(full->second, written) << "frame " << full->first;
}

}  // namespace
