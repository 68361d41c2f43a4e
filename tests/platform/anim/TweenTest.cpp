// Tween service: sequences in order, clocks, options, kill, restart and death with the target.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/anim/Sequence.h"
#include "platform/anim/Tween.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/ui/CanvasGroup.h"

namespace {
using namespace engine;

// Resets the engine around each test, so objects, tweens, clocks and the frame count from one test
// can't reach the next.
class TweenService : public ::testing::Test {
 protected:
  void SetUp() override { Engine::Reset(); }
  // The count is checked after the reset, so the reset itself must clear even tweens a test left
  // running.
  void TearDown() override {
    Engine::Reset();
    EXPECT_EQ(Tween::ActiveCount(), 0u);
  }
  // Each tick is 1/60 s of real time, so 15 frames make 0.25 s. The expected values below are
  // worked out from this step.
  static void Frames(int n) {
    for (int i = 0; i < n; ++i) Engine::Tick(1.0 / 60);
  }
  Transform& Object(const char* name = "t") { return Scene::Active().Create(name).transform(); }
  // Tags the entry with the current frame, so one comparison of log_ checks both the order of
  // callbacks and when each came.
  void Mark(const std::string& what) { log_.push_back(what + "@" + std::to_string(Time::frameCount())); }
  std::vector<std::string> log_;
};

TEST_F(TweenService, SequencePlaysItsPartsInOrderOnOneTimeline) {
  Transform& t = Object();
  ui::CanvasGroup& g = t.gameObject().AddComponent<ui::CanvasGroup>();
  Sequence s = Sequence::Create();
  // Join starts the fade together with the move, not after it. The timeline is move 0 to 0.5 s,
  // interval to 0.75, callback there, the scale's own delay to 1.0, then scaling to 1.25. The
  // part's delay therefore counts towards Duration().
  s.Append(Tween::MoveLocal(t, {3, 0, 0}, 0.5f).SetEase(Ease::Linear).OnComplete([&] { Mark("move"); }))
      .Join(Tween::Fade(g, 0, 0.25f).SetEase(Ease::Linear))
      .AppendInterval(0.25f)
      .AppendCallback([&] { Mark("callback"); })
      .Append(Tween::Scale(t, {2, 2, 1}, 0.25f).SetDelay(0.25f).SetEase(Ease::Linear))
      .OnComplete([&] { Mark("sequence"); });
  EXPECT_FLOAT_EQ(s.Duration(), 1.25f);
  Frames(15);  // 0.25 s
  EXPECT_NEAR(t.localPosition().x, 1.5f, 1e-3);
  EXPECT_NEAR(g.alpha(), 0.0f, 1e-3);
  Frames(45);  // 1.0 s: the scale waits out its delay
  EXPECT_NEAR(t.localPosition().x, 3.0f, 1e-4);
  EXPECT_NEAR(t.localScale().x, 1.0f, 1e-4);
  // The scale takes 15 frames, so 8 of them bring it from 1 to 1 + 8/15.
  Frames(8);
  EXPECT_NEAR(t.localScale().x, 1.0f + 8.0f / 15.0f, 1e-3);
  EXPECT_TRUE(s.IsPlaying());
  Frames(7);
  // The frames are the timeline's times by 60: 0.5 s is 30, 0.75 s is 45 and 1.25 s is 75. A
  // part's own OnComplete still fires inside a sequence.
  EXPECT_EQ(log_, (std::vector<std::string>{"move@30", "callback@45", "sequence@75"}));
  EXPECT_NEAR(t.localScale().x, 2.0f, 1e-4);
  EXPECT_FALSE(s.IsActive());  // killed on completion
}

TEST_F(TweenService, RealTimeTweenRunsAtTimeScaleZeroAndGameTimeOneWaits) {
  Transform& real = Object("real");
  Transform& game = Object("game");
  // SetUpdate(true) puts this tween on unscaled time; the other one follows the time scale.
  Tween::MoveLocalY(real, 10, 1).SetUpdate(true).SetEase(Ease::Linear);
  Tween::MoveLocalY(game, 10, 1).SetEase(Ease::Linear);
  Time::SetTimeScale(0);
  Frames(30);
  EXPECT_NEAR(real.localPosition().y, 5.0f, 1e-3);
  EXPECT_FLOAT_EQ(game.localPosition().y, 0.0f);
  // At scale 2, 15 frames are 0.25 s real and 0.5 s of game time. The real tween goes from 0.5 to
  // 0.75 of its way, the game tween from 0 to 0.5.
  Time::SetTimeScale(2);
  Frames(15);
  EXPECT_NEAR(real.localPosition().y, 7.5f, 1e-3);
  EXPECT_NEAR(game.localPosition().y, 5.0f, 1e-3);
}

TEST_F(TweenService, EasesMapTheEndsToThemselvesAndShapeTheMiddle) {
  // The In and Out forms mirror each other, so their halves add up to 1, as 0.125 and 0.875 do.
  // The Back eases leave the 0 to 1 range on purpose, so callers can't assume eased values stay
  // inside it.
  const struct {
    Ease ease;
    float half;
  } cases[] = {{Ease::Linear, 0.5f},   {Ease::InQuad, 0.25f},     {Ease::OutQuad, 0.75f},
               {Ease::InOutQuad, 0.5f}, {Ease::InCubic, 0.125f},  {Ease::OutCubic, 0.875f},
               {Ease::InOutCubic, 0.5f}, {Ease::InBack, -0.0877f}, {Ease::OutBack, 1.0877f}};
  for (const auto& c : cases) {
    EXPECT_NEAR(EaseValue(c.ease, 0), 0.0f, 1e-6) << static_cast<int>(c.ease);
    EXPECT_NEAR(EaseValue(c.ease, 1), 1.0f, 1e-6) << static_cast<int>(c.ease);
    EXPECT_NEAR(EaseValue(c.ease, 0.5f), c.half, 1e-3) << static_cast<int>(c.ease);
  }
  // The default ease is OutQuad: a fade is three quarters done at half time.
  Transform& t = Object();
  ui::CanvasGroup& g = t.gameObject().AddComponent<ui::CanvasGroup>();
  Tween::Fade(g, 0, 1);
  Frames(30);
  EXPECT_NEAR(g.alpha(), 0.25f, 1e-3);
}

TEST_F(TweenService, KillStopsWhereItIsAndKillCompleteJumpsToTheEnd) {
  for (bool complete : {false, true}) {
    // The fixture sets up once per test, not per pass, so the second pass resets by hand to start
    // with a fresh world and frame count.
    SetUp();
    Transform& t = Object();
    int completed = 0;
    Tween tw = Tween::MoveLocal(t, {4, 0, 0}, 1).SetEase(Ease::Linear).OnComplete([&] { ++completed; });
    Frames(15);
    // After 15 of 60 frames x is 1. A plain kill leaves it there without calling OnComplete; a
    // completing kill moves it to 4 and calls OnComplete once. The 60 frames that follow would
    // expose a tween that was still running.
    tw.Kill(complete);
    Frames(60);
    EXPECT_FALSE(tw.IsActive());
    EXPECT_FALSE(tw.IsPlaying());
    EXPECT_EQ(completed, complete ? 1 : 0);
    EXPECT_NEAR(t.localPosition().x, complete ? 4.0f : 1.0f, 1e-3) << "complete " << complete;
  }
}

TEST_F(TweenService, TweenDiesSilentlyWithItsTargetAndSequenceWithAnyPartsTarget) {
  Transform& a = Object("a");
  Transform& b = Object("b");
  bool called = false;
  Tween lone = Tween::MoveLocal(a, {1, 0, 0}, 1).OnComplete([&] { called = true; });
  Sequence s = Sequence::Create();
  s.Append(Tween::MoveLocal(b, {1, 0, 0}, 0.5f)).AppendCallback([&] { called = true; });
  // Ten frames are about 0.17 s, short of both durations, so neither tween has finished when its
  // target goes.
  Frames(10);
  Destroy(&a.gameObject());
  Destroy(&b.gameObject());
  Frames(60);
  EXPECT_FALSE(lone.IsActive());
  EXPECT_FALSE(s.IsActive());
  EXPECT_FALSE(called);
  EXPECT_EQ(Tween::ActiveCount(), 0u);
  lone.Restart();  // handles of dead tweens are inert
  lone.Kill(true);
  EXPECT_FALSE(called);
}

TEST_F(TweenService, KeptSequenceRestartsFromItsStartValuesWithTheDelay) {
  Transform& t = Object();
  t.SetLocalPosition({0, 50, 0});
  int landed = 0;
  Sequence s = Sequence::Create();
  // From(1920) replaces the current 50 as the start value. The delay set here belongs to the whole
  // sequence and passes before the move begins.
  s.Append(Tween::MoveLocalY(t, 0, 0.5f).From(1920).SetEase(Ease::Linear))
      .AppendCallback([&] { ++landed; })
      .SetDelay(0.25f)
      .SetAutoKill(false)
      .SetUpdate(true);
  EXPECT_FLOAT_EQ(t.localPosition().y, 1920.0f);  // From applies at once
  // 15 frames of delay and 15 of the 30 move frames: halfway from 1920 to 0 is 960.
  Frames(15 + 15);
  EXPECT_NEAR(t.localPosition().y, 960.0f, 0.1f);
  Frames(30);
  EXPECT_FLOAT_EQ(t.localPosition().y, 0.0f);
  // Without auto-kill a finished sequence stays active but no longer plays, which is what lets
  // Restart() work on it.
  EXPECT_TRUE(s.IsActive());
  EXPECT_FALSE(s.IsPlaying());
  EXPECT_EQ(landed, 1);
  s.Restart();
  EXPECT_FLOAT_EQ(t.localPosition().y, 1920.0f);
  EXPECT_TRUE(s.IsPlaying());
  Frames(15);
  EXPECT_NEAR(t.localPosition().y, 1920.0f, 0.01f);  // the delay again
  // 15 + 30 frames are the full 0.75 s, so the callback has run a second time.
  Frames(30);
  EXPECT_FLOAT_EQ(t.localPosition().y, 0.0f);
  EXPECT_EQ(landed, 2);
  s.Kill();
}

TEST_F(TweenService, ShakeScaleIsSeededBoundedAndEndsOnTheOriginalScale) {
  auto run = [&](uint64_t seed) {
    // Resetting and seeding on each run leaves the seed as the only difference between runs.
    Engine::Reset();
    Random::InitState(seed);
    Transform& t = Object();
    t.SetLocalScale({2, 2, 1});
    Tween::ShakeScale(t, 0.1f, 1, 10, 90, true);
    std::vector<float> xs;
    float largest = 0;
    // The 0.1 s shake lasts six frames, so the last sample is already the resting scale.
    for (int i = 0; i < 6; ++i) {
      Frames(1);
      xs.push_back(t.localScale().x);
      largest = std::max({largest, std::fabs(t.localScale().x - 2), std::fabs(t.localScale().y - 2)});
      EXPECT_FLOAT_EQ(t.localScale().z, 1.0f);
    }
    // The lower bound keeps a shake that never moves from passing; the upper one is the strength
    // of 1.
    EXPECT_GT(largest, 0.05f);
    EXPECT_LE(largest, 1.0f);
    EXPECT_FLOAT_EQ(t.localScale().x, 2.0f);
    EXPECT_FLOAT_EQ(t.localScale().y, 2.0f);
    return xs;
  };
  const auto first = run(7);
  EXPECT_EQ(run(7), first);
  EXPECT_NE(run(8), first);
}

TEST_F(TweenService, SequenceRefusesPartsAfterItStarted) {
  Transform& t = Object();
  Sequence s = Sequence::Create();
  s.Append(Tween::MoveLocal(t, {1, 0, 0}, 1));
  // One tick is enough to start the sequence, and from then on its parts are fixed.
  Frames(1);
  Transform& other = Object("other");
  Tween late = Tween::MoveLocal(other, {0, 1, 0}, 0.1f);
  s.Append(late);
  // An accepted part would have made this 1.1.
  EXPECT_FLOAT_EQ(s.Duration(), 1.0f);
  Frames(10);
  EXPECT_FALSE(late.IsActive());  // it ran on its own
  EXPECT_NEAR(other.localPosition().y, 1.0f, 1e-4);
  s.Kill();
}

}  // namespace
