// Shared fixture of the animation tests: a fresh engine per test, frames of 1/60 s, controllers from
// inline JSON, and a component that records the events it receives with the frame they came in.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Engine.h"
#include "platform/anim/AnimatorController.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"

namespace anim_test {

struct Heard {
  std::string who;
  std::string name;
  int64_t frame;
  bool operator==(const Heard&) const = default;
};
inline std::vector<Heard> g_heard;

inline std::ostream& operator<<(std::ostream& os, const Heard& h) {
  return os << h.who << ":" << h.name << "@" << h.frame;
}

// Records the listed events; an optional action runs on one of them.
class EventLog : public engine::Component {
 public:
  EventLog(std::string who, std::vector<std::string> names) : who_(std::move(who)), names_(std::move(names)) {}
  std::function<void(const engine::AnimationEvent&)> onEvent;

 protected:
  void Awake() override {
    for (const auto& n : names_)
      OnAnimationEvent(n, [this](const engine::AnimationEvent& ev) {
        g_heard.push_back({who_, ev.name, engine::Time::frameCount()});
        if (onEvent) onEvent(ev);
      });
  }

 private:
  std::string who_;
  std::vector<std::string> names_;
};

class AnimFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Engine::Reset();
    engine::AnimatorController::ClearRegistry();
    engine::AnimatorController::SetLoader(nullptr);
    g_heard.clear();
  }
  void TearDown() override {
    engine::Engine::Reset();
    engine::AnimatorController::ClearRegistry();
    engine::AnimatorController::SetLoader(nullptr);
  }
  static void Frames(int n, double dt = 1.0 / 60) {
    for (int i = 0; i < n; ++i) engine::Engine::Tick(dt);
  }
  static std::shared_ptr<const engine::AnimatorController> Controller(std::string_view json) {
    auto parsed = engine::AnimatorController::Parse(json, "test.anim.json");
    EXPECT_TRUE(parsed) << parsed.error;
    return parsed.controller;
  }
  static std::vector<int64_t> FramesOf(std::string_view name) {
    std::vector<int64_t> out;
    for (const auto& h : g_heard)
      if (h.name == name) out.push_back(h.frame);
    return out;
  }
};

}  // namespace anim_test
