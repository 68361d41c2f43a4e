// Routine timing on the game and real clocks, under time scales, and ownership rules.
#include <gtest/gtest.h>

#include <vector>

#include "platform/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"

namespace {
using namespace engine;

class Host : public Component {};

class Routines : public ::testing::Test {
 protected:
  // Engine state is global, so each test starts and ends with a reset; the expected frame numbers
  // count from zero after it.
  void SetUp() override { Engine::Reset(); }
  void TearDown() override { Engine::Reset(); }
  static void Frames(int n) {
    for (int i = 0; i < n; ++i) Engine::Tick(1.0 / 60);
  }
  Host& host() {
    // Engine::Reset() does not touch this cached pointer, so a test that resets midway must null
    // it before calling host() again.
    if (!host_) host_ = &Scene::Active().Create("host").AddComponent<Host>();
    return *host_;
  }
  Host* host_ = nullptr;
};

// The routine holds its own copy of the pointer, not of the vector, so the vector must outlive the
// last resume.
Routine MarkAfter(std::vector<int64_t>* frames, Seconds wait) {
  co_await wait;
  frames->push_back(Time::frameCount());
}
Routine MarkAfterReal(std::vector<int64_t>* frames, RealSeconds wait) {
  co_await wait;
  frames->push_back(Time::frameCount());
}

// Frame at which a 1 s wait started at frame 0 resumes, per clock and time scale. 1/60 s per frame.
struct ClockCase {
  bool real;
  float scale;
  int64_t expectedFrame;  // -1: never within 200 frames
};

TEST_F(Routines, TimedWaitsFollowTheirClock) {
  // At scale 1.3 a frame adds 1.3/60 s, so 1 s takes 46.15 frames and is reached on the 47th. At
  // scale 0 game time stands still, while a real wait takes 60 frames at either scale.
  const ClockCase cases[] = {
      {false, 1.0f, 60}, {false, 1.3f, 47}, {false, 0.0f, -1}, {true, 0.0f, 60}, {true, 1.3f, 60},
  };
  for (const auto& c : cases) {
    Engine::Reset();
    host_ = nullptr;
    std::vector<int64_t> frames;
    Time::SetTimeScale(c.scale);
    if (c.real) {
      host().StartRoutine(MarkAfterReal(&frames, RealSeconds(1.0f)));
    } else {
      host().StartRoutine(MarkAfter(&frames, Seconds(1.0f)));
    }
    Frames(200);
    if (c.expectedFrame < 0) {
      EXPECT_TRUE(frames.empty()) << "scale " << c.scale;
    } else {
      ASSERT_EQ(frames.size(), 1u) << "real " << c.real << " scale " << c.scale;
      // A float clock may land one frame either side of the exact boundary.
      EXPECT_NEAR(static_cast<double>(frames[0]), static_cast<double>(c.expectedFrame), 1.0)
          << "real " << c.real << " scale " << c.scale;
    }
  }
}

TEST_F(Routines, RunsAtOnceToItsFirstWaitThenOncePerFrame) {
  std::vector<int64_t> seen;
  // Captures nothing, because a coroutine lambda's captures live in the closure object and not in
  // the coroutine frame; the vector comes in as a parameter instead.
  auto body = [](std::vector<int64_t>* out) -> Routine {
    for (int i = 0; i < 3; ++i) {
      out->push_back(Time::frameCount());
      co_await NextFrame{};
    }
  };
  Frames(1);
  host().StartRoutine(body(&seen));
  EXPECT_EQ(seen, (std::vector<int64_t>{1}));
  // Three ticks add only two entries: the third resumes the body past its last wait, and the loop
  // ends.
  Frames(3);
  EXPECT_EQ(seen, (std::vector<int64_t>{1, 2, 3}));
}

TEST_F(Routines, ZeroSecondWaitStillYieldsAFrame) {
  std::vector<int64_t> frames;
  Frames(1);
  host().StartRoutine(MarkAfter(&frames, Seconds(0)));
  EXPECT_TRUE(frames.empty());
  Frames(1);
  EXPECT_EQ(frames, (std::vector<int64_t>{2}));
}

TEST_F(Routines, UntilAndNestedRoutines) {
  bool gate = false;
  std::vector<std::string> log;
  auto child = [](std::vector<std::string>* l) -> Routine {
    l->push_back("child-start");
    co_await Seconds(0.1f);
    l->push_back("child-end");
  };
  auto parent = [&](std::vector<std::string>* l) -> Routine {
    co_await Until([&] { return gate; });
    l->push_back("gate");
    co_await child(l);
    l->push_back("after-child");
  };
  host().StartRoutine(parent(&log));
  Frames(5);
  EXPECT_TRUE(log.empty());
  gate = true;
  // One tick is enough for the gate to open, the parent to go on and the child to run up to its
  // own first wait.
  Frames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"gate", "child-start"}));
  Frames(10);
  EXPECT_EQ(log, (std::vector<std::string>{"gate", "child-start", "child-end", "after-child"}));
}

TEST_F(Routines, StopWithOwnerDeactivationOrDestructionButNotOnDisable) {
  int ticks = 0;
  auto counter = [](int* t) -> Routine {
    while (true) {
      ++*t;
      co_await NextFrame{};
    }
  };
  Host& h = host();
  h.StartRoutine(counter(&ticks));
  h.SetEnabled(false);
  Frames(2);
  EXPECT_EQ(ticks, 3);  // disabling the component does not stop it
  h.gameObject().SetActive(false);
  Frames(2);
  EXPECT_EQ(ticks, 3);
  // Deactivation ends the routine rather than pausing it, so a new one has to be started after
  // reactivation.
  EXPECT_EQ(Scheduler::AliveCount(), 0u);

  h.gameObject().SetActive(true);
  h.StartRoutine(counter(&ticks));
  Destroy(&h.gameObject());
  Frames(1);
  EXPECT_EQ(Scheduler::AliveCount(), 0u);
}

TEST_F(Routines, StopFromInsideItselfAndInvoke) {
  int calls = 0;
  Host& h = host();
  h.Invoke([&] { ++calls; }, 0.5f);
  // Adding 100 instead of 1 lets a wrong total show which call ran. Both are due after 30 frames
  // and are cancelled after 20.
  h.Invoke([&] { calls += 100; }, 0.5f);
  EXPECT_TRUE(h.IsInvoking());
  Frames(20);
  h.CancelInvoke();
  EXPECT_FALSE(h.IsInvoking());
  Frames(40);
  EXPECT_EQ(calls, 0);
  h.Invoke([&] { ++calls; }, 0.25f);
  // 0.25 s is 15 frames; the extra one absorbs float rounding.
  Frames(16);
  EXPECT_EQ(calls, 1);

  // Declared before the lambda that captures it by reference. The lambda's first wait matters:
  // StartRoutine runs the body up to it before returning, so self is assigned by the time
  // StopRoutine reads it.
  RoutineHandle self;
  int after = 0;
  auto selfStop = [&]() -> Routine {
    co_await NextFrame{};
    h.StopRoutine(self);
    ++after;  // runs up to the next wait, then stops
    co_await NextFrame{};
    ++after;
  };
  self = h.StartRoutine(selfStop());
  Frames(5);
  EXPECT_EQ(after, 1);
  EXPECT_FALSE(Scheduler::IsAlive(self));
}

TEST_F(Routines, EndOfFrameRunsAfterUpdateInTheSameFrame) {
  std::vector<int64_t> frames;
  auto body = [](std::vector<int64_t>* f) -> Routine {
    co_await EndOfFrame{};
    f->push_back(Time::frameCount());
  };
  Frames(3);
  host().StartRoutine(body(&frames));
  Frames(1);
  EXPECT_EQ(frames, (std::vector<int64_t>{4}));
}

}  // namespace
