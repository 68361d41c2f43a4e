// The platform's surfaces over the game and the local ad network: the freeze, the input they take, the
// answers' frames, fill and failures, and the reward notice on a thread of its own.
#include <gtest/gtest.h>

#include <thread>

#include "platform/Engine.h"
#include "platform/core/Input.h"
#include "platform/core/MainThreadDispatcher.h"
#include "platform/core/Time.h"
#include "platform/services/AdNetwork.h"
#include "platform/services/Overlay.h"
#include "support/ProcessState.h"

namespace {
using engine::Overlay;
using engine::OverlayView;
namespace ads = engine::ads;

// Checks overlays and advertisements by turning engine frames of 1/60 second and looking at the
// clock, the input and the callbacks afterwards. Deterministic mode ties answers to frame counts,
// so a latency can be checked to the frame. Taps are queued and take effect in the next frame. The
// network's settings are process-wide, so a test that loads advertisements configures them first
// and TearDown puts the defaults back.
class PlatformSurfaces : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::ResetProcessState();
    engine::MainThreadDispatcher::SetDeterministic(true);
  }
  void TearDown() override {
    testsupport::ResetProcessState();
    ads::MobileAds::Configure({});
    engine::MainThreadDispatcher::SetDeterministic(false);
  }
  static void Frames(int n) {
    for (int i = 0; i < n; ++i) engine::Engine::Tick(1.0 / 60);
  }
  static void Tap(float x, float y) {
    // The given y is turned to count from the opposite edge of the screen: 10 becomes height - 10.
    // Press and release are queued together, so one frame handles the whole tap.
    const engine::Vector2 p{x, static_cast<float>(engine::Screen::height()) - y};
    engine::Input::QueuePointer({engine::PointerEvent::Type::Down, 0, p, 0});
    engine::Input::QueuePointer({engine::PointerEvent::Type::Up, 0, p, 0});
  }
  // The tests pass 0 or 1 as rates, which makes each outcome certain instead of random.
  static ads::NetworkSettings Settings(double fill, double failure, double latency) {
    ads::NetworkSettings s;
    s.fillRate = fill;
    s.failureRate = failure;
    s.latencySeconds = latency;
    s.rewardedSeconds = 1;
    return s;
  }
};

TEST_F(PlatformSurfaces, AViewFreezesGameTimeAndTakesTheInputUntilItCloses) {
  engine::Time::SetTimeScale(1.3f);
  int clicks = 0;
  OverlayView view;
  view.kind = "test";
  view.buttons.push_back({"Ok", "OK", {0.25f, 0.25f, 0.5f, 0.5f}, true, [&clicks] { ++clicks; }});
  auto shown = Overlay::Show(view);
  Frames(1);
  EXPECT_EQ(engine::Time::timeScale(), 0.0f);
  const double before = engine::Time::timeAsDouble();
  // While frozen, the new scale is remembered but not applied. Close then restores this 0.8 and
  // not the 1.3 that was in force when the view opened.
  engine::Time::SetTimeScale(0.8f);  // the game asks for its pace meanwhile
  Tap(10, 10);                       // outside the button
  engine::Input::QueueKey(engine::KeyCode::A, true);
  Frames(1);
  EXPECT_FALSE(engine::Input::GetMouseButtonDown(0)) << "the game sees no press";
  EXPECT_FALSE(engine::Input::GetKeyDown(engine::KeyCode::A));
  EXPECT_EQ(engine::Time::timeAsDouble(), before) << "no game time passes";
  EXPECT_EQ(clicks, 0);
  const float w = static_cast<float>(engine::Screen::width()), h = static_cast<float>(engine::Screen::height());
  Tap(w * 0.5f, h * 0.5f);
  Frames(1);
  EXPECT_EQ(clicks, 1);
  Overlay::Close(shown);
  EXPECT_EQ(engine::Time::timeScale(), 0.8f) << "the pace asked for last comes back";
  Tap(10, 10);
  Frames(1);
  EXPECT_TRUE(engine::Input::GetMouseButtonDown(0));
}

TEST_F(PlatformSurfaces, LoadsAnswerAfterTheirLatencyWithFillOrTheirFailure) {
  struct Case {
    double fill, failure;
    bool loaded;
    std::string error;
  };
  // The third case has both rates at 1 and expects the error: failure wins over fill.
  const Case cases[] = {{1, 0, true, ""}, {0, 0, false, "No fill"}, {1, 1, false, "Network error"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    ads::MobileAds::Configure(Settings(c.fill, c.failure, 0.5));
    ads::InterstitialAd ad("unit");
    std::string error = "none";
    bool loaded = false;
    ad.OnAdLoaded = [&loaded] { loaded = true; };
    ad.OnAdFailedToLoad = [&error](const std::string& e) { error = e; };
    ad.LoadAd({});
    // Half a second is 30 frames of 1/60, so 29 must bring nothing and the next one the answer.
    Frames(29);
    EXPECT_FALSE(loaded || error != "none") << "not before half a second";
    Frames(1);
    EXPECT_EQ(loaded, c.loaded);
    EXPECT_EQ(ad.IsLoaded(), c.loaded);
    EXPECT_EQ(error, c.loaded ? "none" : c.error);
  }
}

TEST_F(PlatformSurfaces, TheRewardNoticeComesOnAnotherThreadOnlyForAWatchedAdvertisement) {
  ads::MobileAds::Configure(Settings(1, 0, 0));
  ads::RewardedAd ad("rewarded");
  std::vector<std::thread::id> rewardThreads;
  int closed = 0;
  ad.OnUserEarnedReward = [&rewardThreads](const ads::Reward&) { rewardThreads.push_back(std::this_thread::get_id()); };
  ad.OnAdClosed = [&closed] { ++closed; };
  for (const bool watch : {false, true}) {
    SCOPED_TRACE(watch ? "watched" : "skipped");
    ad.LoadAd({});
    Frames(1);
    ASSERT_TRUE(ad.IsLoaded());
    ad.Show();
    ASSERT_TRUE(Overlay::IsShowing());
    // The reward needs rewardedSeconds, here 1: 61 frames are just over a second, 10 frames only a
    // sixth. Both showings are closed by the same button, so the time watched alone decides.
    Frames(watch ? 61 : 10);
    ASSERT_TRUE(Overlay::PressButton("AdCloseButton"));
    Frames(1);
    EXPECT_FALSE(Overlay::IsShowing());
    Frames(1);
  }
  EXPECT_EQ(closed, 2);
  // One entry for two showings: the skipped one earned nothing. The size is asserted fatally
  // because the next line indexes the list.
  ASSERT_EQ(rewardThreads.size(), 1u);
  EXPECT_NE(rewardThreads[0], std::this_thread::get_id());
}

}  // namespace
