// Battle feedback: the shake, the 9:16 framing, the gauge and its mover, the floating notice.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "battle/AnimatorEventHandler.h"
#include "battle/CameraShake.h"
#include "battle/CustomCamera.h"
#include "battle/EmitController.h"
#include "battle/GaugeController.h"
#include "battle/InformText.h"
#include "game/RuntimeGameobject.h"
#include "platform/Engine.h"
#include "platform/core/Input.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/media/Camera.h"
#include "platform/ui/Text.h"
#include "screens/InGamePanel.h"

namespace {
using namespace Kelvaran;

// Each test creates just the objects it needs in an empty scene, drives them with fixed ticks of a
// sixtieth of a second, and reads the result from transforms, the camera or public fields.
// Expected values therefore follow from frame counts: 30 frames are half a second. Some tests
// leave the screen size or the time scale changed and rely on the engine reset before and after
// each test.
class Effects : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Engine::Reset();
    engine::Random::InitState(7);
  }
  void TearDown() override { engine::Engine::Reset(); }
  static void Frames(int n) {
    for (int i = 0; i < n; ++i) engine::Engine::Tick(1.0 / 60);
  }
  static engine::GameObject& Create(const char* name, engine::Transform* parent = nullptr) {
    return engine::Scene::Active().Create(name, parent);
  }
  // Only the name is filled in, as it is what the handler is asked to act on here.
  static engine::AnimationEvent Event(const char* name) {
    engine::AnimationEvent e;
    e.name = name;
    return e;
  }
};

// The comparison is exact on purpose: a finished shake has to set the rotation back, not merely
// fade close to it.
bool IsIdentity(const engine::Quaternion& q) { return q.x == 0 && q.y == 0 && q.z == 0 && q.w == 1; }

TEST_F(Effects, ShakeDuringAShakeAddsToItAndRestartsTheDecayInTheSameRoutine) {
  auto& shake = Create("backdrop").AddComponent<CameraShake>();
  Frames(1);
  // Routines are counted against this baseline, so the test does not depend on what else the
  // scheduler holds.
  const size_t routinesAtRest = engine::Scheduler::AliveCount();

  shake.ShakeCamera(10.0f, 0.5f);
  EXPECT_TRUE(shake.isRunning);
  EXPECT_EQ(engine::Scheduler::AliveCount(), routinesAtRest + 1);
  bool tilted = false;
  for (int i = 0; i < 10; ++i) {
    Frames(1);
    const engine::Quaternion q = shake.transform().localRotation();
    // Collected over all ten frames, because a random tilt may be close to zero in any single one.
    tilted |= !IsIdentity(q);
    EXPECT_EQ(q.y, 0.0f);  // ignoreY: only a tilt about x
    EXPECT_EQ(q.z, 0.0f);
  }
  EXPECT_TRUE(tilted);
  // Both values have partly decayed by now. The second request must add to these remainders, not
  // to the original 10 and 0.5.
  const float amountLeft = shake.shakeAmount, durationLeft = shake.shakeDuration;
  ASSERT_LT(durationLeft, 0.5f);
  ASSERT_LT(amountLeft, 10.0f);

  shake.ShakeCamera(4.0f, 0.25f);
  EXPECT_FLOAT_EQ(shake.startAmount, amountLeft + 4.0f);
  EXPECT_FLOAT_EQ(shake.startDuration, durationLeft + 0.25f);
  // Still one routine: a second one would have both writing the same rotation and decaying the
  // same values.
  EXPECT_EQ(engine::Scheduler::AliveCount(), routinesAtRest + 1);
  Frames(1);
  // The percentage is back at 1 because the decay is now measured from the new, summed duration.
  EXPECT_FLOAT_EQ(shake.shakePercentage, 1.0f);
  EXPECT_FLOAT_EQ(shake.shakeAmount, amountLeft + 4.0f);

  Frames(600);
  EXPECT_FALSE(shake.isRunning);
  EXPECT_TRUE(IsIdentity(shake.transform().localRotation()));
  EXPECT_EQ(engine::Scheduler::AliveCount(), routinesAtRest);
  // What remains is kept for the next request.
  EXPECT_GT(shake.shakeDuration, 0.0f);
  // A shake stops once its duration is down to 0.01, not at zero, and that small rest counts
  // towards the next request.
  EXPECT_LE(shake.shakeDuration, 0.01f);
}

// Skills fired over a running shake add up past the strongest single request; the drawn tilt stops there
// (the backdrops overscan only that far) while the shake keeps its added values.
TEST_F(Effects, StackedShakesNeverTiltPastTheStrongestSingleRequest) {
  auto& shake = Create("backdrop").AddComponent<CameraShake>();
  Frames(1);
  // Three requests in one frame ask for 166.5 degrees in total, well above what may be drawn.
  for (int i = 0; i < 3; ++i) shake.ShakeCamera(55.5f, 0.2f);
  EXPECT_GT(shake.startAmount, CameraShake::MAX_TILT_DEGREES * 2);
  double widest = 0;
  for (int i = 0; i < 120 && shake.isRunning; ++i) {
    Frames(1);
    const double q = std::fabs(static_cast<double>(shake.transform().localRotation().x));
    // For a turn about x, q.x is the sine of half the angle; the result is converted to degrees to
    // compare with the cap.
    widest = std::max(widest, 2 * std::asin(std::min(1.0, q)) * 180 / 3.14159265358979);
  }
  EXPECT_LE(widest, CameraShake::MAX_TILT_DEGREES + 1e-3);
  // The lower bound matters as much as the upper: a shake that hardly moved would also stay below
  // the cap.
  EXPECT_GT(widest, CameraShake::MAX_TILT_DEGREES - 1) << "the cap is reached, not avoided";
}

TEST_F(Effects, StrikeShakeMovesTheBackdropOnlyWithALeftover) {
  auto& shake = Create("backdrop").AddComponent<CameraShake>();
  Frames(1);
  shake.ShakeCamera(6.5f, 0.01f);  // a resting shake: nothing to decay
  EXPECT_FALSE(shake.isRunning);
  EXPECT_TRUE(IsIdentity(shake.transform().localRotation()));

  // This request brings no amount of its own, so the tilt comes from the 6.5 kept from the first.
  // No frame passes before the checks, so the first tilt has to be applied within the call.
  shake.ShakeCamera(0.0f, 0.005f);  // 0.015 in all with the leftover
  EXPECT_TRUE(shake.isRunning);
  EXPECT_FALSE(IsIdentity(shake.transform().localRotation()));
}

TEST_F(Effects, ViewportKeepsNineBySixteen) {
  struct Case {
    float width, height;
    engine::Rect expected;
  };
  // The expected values are fractions of the screen. At 1000x2000 a 9:16 picture is 1777.8 high,
  // 8/9 of the screen, and the remaining 1/9 splits into two bands of 1/18. At 1920x1080 it is
  // 607.5 wide, which is 81/256 of the width.
  const Case cases[] = {
      {1080, 1920, {0, 0, 1, 1}},                         // exactly 9:16: the whole screen
      {1000, 2000, {0, 1.0f / 18, 1, 8.0f / 9}},          // narrower: bands above and below
      {1200, 1600, {0.125f, 0, 0.75f, 1}},                // wider: bands left and right
      {1920, 1080, {0.5f - 81.0f / 512, 0, 81.0f / 256, 1}},  // landscape
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
    const engine::Rect r = CustomCamera::ViewportFor(c.width, c.height);
    EXPECT_NEAR(r.x, c.expected.x, 1e-6);
    EXPECT_NEAR(r.y, c.expected.y, 1e-6);
    EXPECT_NEAR(r.width, c.expected.width, 1e-6);
    EXPECT_NEAR(r.height, c.expected.height, 1e-6);
  }

  engine::Screen::SetSize(1200, 1600);
  auto& go = Create("camera");
  auto& camera = go.AddComponent<engine::Camera>();
  // Red and DepthOnly are deliberately wrong starting values, so the checks below prove that
  // CustomCamera sets both itself.
  camera.backgroundColor = engine::Color::red();
  camera.clearFlags = engine::Camera::ClearFlags::DepthOnly;
  go.AddComponent<CustomCamera>();
  Frames(1);
  EXPECT_EQ(camera.rect, (engine::Rect{0.125f, 0, 0.75f, 1}));
  EXPECT_EQ(camera.clearFlags, engine::Camera::ClearFlags::SolidColor);
  EXPECT_EQ(camera.backgroundColor, engine::Color::black());

  // A resized window gets its bands recomputed.
  engine::Screen::SetSize(900, 800);
  // At 900x800 the picture is 450 wide: half the screen, with a quarter on each side.
  Frames(1);
  EXPECT_NEAR(camera.rect.width, 0.5f, 1e-6);
  EXPECT_NEAR(camera.rect.x, 0.25f, 1e-6);
}

TEST_F(Effects, GaugeSetsAtOnceWithoutAnimationTime) {
  auto& gauge = Create("gauge").AddComponent<GaugeController>();
  gauge.initialScale = 2.0f;
  // The odd y and z values show that the gauge changes only x.
  gauge.transform().SetLocalScale({1, 3, 4});
  Frames(1);

  gauge.SetPortion(0.25f, 0.0f);
  // A portion is multiplied by initialScale: 0.25 * 2 = 0.5.
  EXPECT_EQ(gauge.transform().localScale(), (engine::Vector3{0.5f, 3, 4}));
  EXPECT_FALSE(gauge.IsLerping());
  EXPECT_FLOAT_EQ(gauge.Portion(), 0.5f);  // the scale itself, not divided by initialScale

  // An instant set also ends a movement that is still running.
  gauge.SetPortion(1.0f);
  EXPECT_TRUE(gauge.IsLerping());
  Frames(2);
  gauge.SetPortion(0.1f, 0.0f);
  // Half a second more would let the earlier movement towards 2.0 overwrite the 0.2 if it were
  // still alive.
  Frames(30);
  EXPECT_FLOAT_EQ(gauge.Portion(), 0.2f);
}

TEST_F(Effects, GaugeMovesLinearlyAndArrivesOnce) {
  auto& gauge = Create("gauge").AddComponent<GaugeController>();
  gauge.initialScale = 2.0f;
  gauge.transform().SetLocalScale({0, 1, 1});
  int arrivals = 0;
  gauge.lerpController.arriveDelegate = [&] { ++arrivals; };
  Frames(1);

  gauge.SetPortion(1.0f, 0.5f);
  Frames(15);  // a quarter of a second: half way
  // The tolerance allows for one frame of movement: 2.0 over 30 frames is about 0.067 a frame.
  EXPECT_NEAR(gauge.Portion(), 1.0f, 0.07f);
  EXPECT_TRUE(gauge.IsLerping());
  EXPECT_EQ(arrivals, 0);
  // That makes 45 frames for a movement of 30. The extra ones show that the gauge stops exactly on
  // its target and does not report its arrival again.
  Frames(30);
  EXPECT_EQ(gauge.Portion(), 2.0f);
  EXPECT_FALSE(gauge.IsLerping());
  EXPECT_EQ(arrivals, 1);
  EXPECT_EQ(gauge.transform().localScale().y, 1.0f);
}

TEST_F(Effects, NoticeRisesInRealTimeAndRestartsFromTheCentre) {
  auto& go = Create("notice");
  auto& text = go.AddComponent<engine::ui::Text>();
  auto& notice = go.AddComponent<InformText>();
  // The first notice takes the slot and waits hidden; a later one leaves the slot alone.
  EXPECT_EQ(RuntimeGameobject::Instance().informText.get(), &notice);
  EXPECT_FALSE(go.activeSelf());
  auto& other = Create("other notice");
  other.AddComponent<InformText>();
  EXPECT_TRUE(other.activeSelf());
  EXPECT_EQ(RuntimeGameobject::Instance().informText.get(), &notice);

  engine::Time::SetTimeScale(0.0f);  // a pause does not hold the notice
  notice.ShowText("Ad not ready yet...");
  EXPECT_TRUE(go.activeSelf());
  EXPECT_EQ(text.text(), "Ad not ready yet...");
  Frames(30);
  const float risen = go.transform().localPosition().y;
  EXPECT_GT(risen, 10.0f);
  EXPECT_LT(risen, 100.0f);

  // The sideways shift of 5 shows that a restart resets the whole position, not just the height.
  go.transform().SetLocalPosition({5, risen, 0});
  notice.ShowText("again");
  EXPECT_EQ(go.transform().localPosition(), (engine::Vector3{0, 0, 0}));
  EXPECT_EQ(text.text(), "again");
  Frames(30);
  // Counted from the second call, the notice is half a second into its rise. Had the first rise
  // simply gone on, it would be a full second in.
  EXPECT_LT(go.transform().localPosition().y, 100.0f);
  Frames(35);  // the rise is over, the wait is not
  EXPECT_FLOAT_EQ(go.transform().localPosition().y, 100.0f);
  EXPECT_TRUE(go.activeSelf());
  // 125 frames after the second call, a little over two seconds, both the rise and the wait have
  // ended and the notice hides itself.
  Frames(60);
  EXPECT_FALSE(go.activeSelf());
}

TEST_F(Effects, AnimationEventsSwitchTheEmitterOnAndRemoveEffects) {
  auto& registry = RuntimeGameobject::Instance();
  auto& emitter = Create("emitter");
  emitter.SetActive(false);
  registry.emitController = &emitter.AddComponent<EmitController>();
  auto& panelObject = Create("ingame");
  panelObject.SetActive(false);
  auto& panel = panelObject.AddComponent<InGamePanel>();
  registry.ingamePanel = &panel;
  registry.battleScreens = &panel;  // hidden, so it has not registered itself
  panel.rootScoreText = &Create("score");
  panel.rootScoreText->SetActive(false);

  auto& entry = Create("entry").AddComponent<AnimatorEventHandler>();
  // One event does two things: it starts the emitter and shows the score, reaching both through
  // the registry filled in above.
  EXPECT_TRUE(entry.DispatchAnimationEvent(Event("ActivateEmitController")));
  EXPECT_TRUE(emitter.activeSelf());
  EXPECT_TRUE(panel.rootScoreText->activeSelf());

  auto& parent = Create("effect");
  auto& child = Create("flash", &parent.transform());
  auto& handler = child.AddComponent<AnimatorEventHandler>();
  EXPECT_TRUE(handler.DispatchAnimationEvent(Event("InActiveParent")));
  EXPECT_FALSE(parent.activeSelf());
  // The parent is switched back on so that DestroyParent is tried on an active object.
  parent.SetActive(true);
  EXPECT_TRUE(handler.DispatchAnimationEvent(Event("DestroyParent")));
  // Destruction is deferred, so the object can still be read here and only its pending mark is
  // checked.
  EXPECT_TRUE(parent.isPendingDestroy());
  auto& lone = Create("spark");
  EXPECT_TRUE(lone.AddComponent<AnimatorEventHandler>().DispatchAnimationEvent(Event("Destroy")));
  EXPECT_TRUE(lone.isPendingDestroy());
}

}  // namespace
