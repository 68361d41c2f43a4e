// Animator: event timing under speeds, loops and state chains; track sampling; clocks; validation.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <tuple>

#include "platform/anim/AnimFixture.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimationSystem.h"
#include "platform/core/Transform.h"
#include "platform/media/SpriteRenderer.h"
#include "platform/ui/CanvasGroup.h"

namespace {
using namespace engine;
using anim_test::AnimFixture;
using anim_test::EventLog;
using anim_test::g_heard;
using anim_test::Heard;

// Drives engine::Animator one tick at a time and judges it only by its visible results: the events
// collected in g_heard, the state and normalized time it reports, and the values its tracks leave
// on transforms, sprites and canvas groups. The event and clock tests play this controller, mostly
// through Make, while the pose tests parse small controllers of their own whose expected values
// can be worked out by hand. A reset engine counts its first tick as frame 1, so an event at s
// seconds is heard on frame s * 60 at normal speed. The last two tests leave playback aside and
// check parsing errors and the by-name registry.
constexpr const char* kHero = R"({
  "default": "stand",
  "parameters": {"failAttackSpeed": 1.0},
  "states": {
    "stand":  {"length": 1.0, "loop": true,
               "events": [{"time": 0, "name": "Loop"}, {"time": 0.1, "name": "Tick"}]},
    "attack": {"length": 1.0, "next": "stand", "speedParameter": "attackSpeed",
               "events": [{"time": 0.5, "name": "Hit"}, {"time": 1.0, "name": "End", "string": "s", "float": 2.5, "int": 7}]},
    "blink":  {"length": 0.1, "loop": true, "events": [{"time": 0.05, "name": "Blink"}]},
    "switch": {"length": 1.0, "events": [{"time": 0.1, "name": "Switch"}, {"time": 0.1, "name": "After"}]}
  }
})";

class AnimatorTest : public AnimFixture {
 protected:
  // Builds the "hero" object with a log that records just the named events, so a test can leave
  // out those it does not care about. The returned reference and log_ belong to the active scene,
  // so both are dead after the next SetUp or engine reset and must be fetched again.
  Animator& Make(std::vector<std::string> heard = {"Loop", "Tick", "Hit", "End", "Blink", "Switch", "After"}) {
    GameObject& go = Scene::Active().Create("hero");
    log_ = &go.AddComponent<EventLog>("log", std::move(heard));
    Animator& a = go.AddComponent<Animator>();
    a.SetController(Controller(kHero));
    return a;
  }
  EventLog* log_ = nullptr;
};

// Frame (of 1/60 s) at which "Hit" (0.5 s into a 1 s state) fires, under the speed parameter, the
// state's parameter left unset, and the animator's overall speed.
struct SpeedCase {
  float attackSpeed;  // <= 0: not set, the undeclared parameter plays at 1
  float animatorSpeed;
  // Follows from 0.5 / (attackSpeed * animatorSpeed) * 60. With 2.0 and 0.5 the two speeds cancel
  // out to 1 and the hit is back at frame 30, which shows that they multiply.
  int64_t hitFrame;
};

TEST_F(AnimatorTest, EventFiresWhenScaledStateTimeReachesIt) {
  const SpeedCase cases[] = {{1.0f, 1.0f, 30}, {2.0f, 1.0f, 15}, {-1.0f, 1.0f, 30}, {2.0f, 0.5f, 30}, {0.5f, 1.0f, 60}};
  for (const auto& c : cases) {
    // Each case needs frame numbers that start again at 1 and an empty g_heard, which the
    // fixture's own SetUp gives only once per test.
    SetUp();
    Animator& a = Make({"Hit"});
    if (c.attackSpeed > 0) a.SetFloat("attackSpeed", c.attackSpeed);
    a.speed = c.animatorSpeed;
    a.Play("attack");
    // Long enough for the slowest case, which hits at frame 60. In the faster ones "attack" ends
    // and runs on into "stand", which has no "Hit", so exactly one frame is expected.
    Frames(70);
    EXPECT_EQ(anim_test::AnimFixture::FramesOf("Hit"), std::vector<int64_t>{c.hitFrame})
        << "attackSpeed " << c.attackSpeed << ", speed " << c.animatorSpeed;
  }
}

TEST_F(AnimatorTest, LoopingStateFiresEachPassIncludingItsStartAndSeveralInOneStep) {
  Make();
  Frames(60);
  // 1 s loop: the event at 0 fires at the start and at every wrap, the one at 0.1 once per pass.
  EXPECT_EQ(FramesOf("Loop"), (std::vector<int64_t>{1, 60}));
  // 0.1 s is 6 frames. The second pass begins at frame 60, so the next "Tick" is due at 66,
  // outside the frames run so far.
  EXPECT_EQ(FramesOf("Tick"), (std::vector<int64_t>{6}));
  Frames(6);
  EXPECT_EQ(FramesOf("Tick"), (std::vector<int64_t>{6, 66}));

  // A 0.1 s loop stepped by 0.3 s passes its event three times in one frame.
  g_heard.clear();
  // The result of Make was not kept, so the animator is looked up by the name Make gave its
  // object.
  Animator& blink = *GameObject::Find("hero")->GetComponent<Animator>();
  blink.Play("blink");
  // The step runs from 0 to 0.3 and meets the event at 0.05, 0.15 and 0.25. Firing once per frame
  // instead of once per pass would give 1.
  Frames(1, 0.3);
  EXPECT_EQ(FramesOf("Blink").size(), 3u);
}

TEST_F(AnimatorTest, FinishingStateRaisesItsEndEventsThenEntersNextWithTheLeftoverTime) {
  Animator& a = Make({"End", "Loop"});
  std::vector<AnimationEvent> received;
  // The handler copies each event, because the parameters are compared after the frames have run,
  // and looks at the animator's state while the event is still being delivered.
  log_->onEvent = [&](const AnimationEvent& ev) {
    received.push_back(ev);
    if (ev.name == "End") {
      EXPECT_TRUE(a.IsInState("attack"));  // the old state's events come first
    }
  };
  a.Play("attack");
  // Drops whatever was heard during the set-up, so that the list compared below holds only what
  // the four steps raise.
  g_heard.clear();
  Frames(3, 0.3);  // 0.3, 0.6, 0.9
  EXPECT_TRUE(a.IsInState("attack"));
  EXPECT_NEAR(a.normalizedTime(), 0.9f, 1e-4);
  // The 0.2 s left after the end carry "stand" past its "Loop" at 0 and its "Tick" at 0.1 within
  // the same frame. "Tick" is missing from the expected list only because this log does not listen
  // for it.
  Frames(1, 0.3);  // 1.2: the end at 1.0, then 0.2 into "stand"
  EXPECT_TRUE(a.IsInState("stand"));
  EXPECT_EQ(a.currentStateName(), "stand");
  EXPECT_NEAR(a.normalizedTime(), 0.2f, 1e-4);
  EXPECT_EQ(g_heard, (std::vector<Heard>{{"log", "End", 4}, {"log", "Loop", 4}}));
  ASSERT_EQ(received.size(), 2u);
  EXPECT_EQ(received[0].stringParameter, "s");
  EXPECT_FLOAT_EQ(received[0].floatParameter, 2.5f);
  EXPECT_EQ(received[0].intParameter, 7);
}

TEST_F(AnimatorTest, HandlerThatPlaysAnotherStateEndsTheStepsEvents) {
  Animator& a = Make({"Switch", "After", "Hit"});
  log_->onEvent = [&](const AnimationEvent& ev) {
    // The second argument is a normalized start time. "attack" is 1 s long, so 0.5 is also the
    // time of its "Hit".
    if (ev.name == "Switch") a.Play("attack", 0.5f);
  };
  a.Play("switch");
  Frames(6);  // "Switch" at 0.1 s
  Frames(1);  // "attack" starts at its half: "Hit" at 0.5 fires on its first step
  // "After" shares its time with "Switch" and the log listens for it, so its absence shows that
  // the rest of the old state's events were dropped. "Hit" on frame 7 shows that an event lying
  // exactly on the start time is still raised.
  EXPECT_EQ(g_heard, (std::vector<Heard>{{"log", "Switch", 6}, {"log", "Hit", 7}}));
}

TEST_F(AnimatorTest, EventsReachEveryComponentInOrderAndAnimatorsStepInCreationOrder) {
  GameObject& first = Scene::Active().Create("first");
  first.AddComponent<EventLog>("a", std::vector<std::string>{"Loop"});
  first.AddComponent<Animator>().SetController(Controller(kHero));
  EventLog& disabled = first.AddComponent<EventLog>("b", std::vector<std::string>{"Loop"});
  // The disabled log is still expected to hear the event: delivery goes by the components on the
  // object, not by whether they are enabled.
  disabled.SetEnabled(false);
  GameObject& second = Scene::Active().Create("second");
  Animator& secondAnimator = second.AddComponent<Animator>();
  second.AddComponent<EventLog>("c", std::vector<std::string>{"Loop"});
  secondAnimator.SetController(Controller(kHero));
  // Re-enabling the first animator must not move it behind the second.
  first.GetComponent<Animator>()->SetEnabled(false);
  first.GetComponent<Animator>()->SetEnabled(true);
  Frames(1);
  // "a" comes before "b" by their order on the object, although the animator sits between them.
  // "c" comes last because its animator was created second; had re-enabling sent the first
  // animator to the back of the queue, "c" would lead the list.
  EXPECT_EQ(g_heard, (std::vector<Heard>{{"a", "Loop", 1}, {"b", "Loop", 1}, {"c", "Loop", 1}}));
}

TEST_F(AnimatorTest, TracksInterpolateStepAndReachNestedChildrenBuiltAfterTheController) {
  GameObject& root = Scene::Active().Create("root");
  Animator& a = root.AddComponent<Animator>();
  a.SetController(Controller(R"({"states": {"swing": {"length": 1.0, "tracks": [
    {"path": "body/arm", "property": "position", "keys": [{"time": 0, "value": [0, 0]}, {"time": 1, "value": [2, -4]}]},
    {"path": "body/arm", "property": "rotation", "keys": [{"time": 0.5, "value": 0}, {"time": 1, "value": 90}]},
    {"path": "body/arm", "property": "sprite", "keys": [{"time": 0, "value": "a"}, {"time": 0.4, "value": "b"}, {"time": 0.8, "value": "c"}]},
    {"path": "body/arm", "property": "alpha", "keys": [{"time": 0, "value": 1}, {"time": 1, "value": 0}]},
    {"path": "", "property": "scale", "keys": [{"time": 0, "value": [1, 1]}, {"time": 0.5, "value": [3, 2]}]},
    {"path": "fx", "property": "alpha", "keys": [{"time": 0, "value": 0}, {"time": 1, "value": 1}]},
    {"path": "fx", "property": "active", "keys": [{"time": 0, "value": true}, {"time": 0.6, "value": false}]}
  ]}}})"));
  // The children named by the track paths are created only after SetController, so the paths must
  // not be resolved once and for all when the controller is set.
  GameObject& body = Scene::Active().Create("body", &root.transform());
  GameObject& arm = Scene::Active().Create("arm", &body.transform());
  // Position tracks give only x and y. The depth of 3 set here has to survive every pose.
  arm.transform().SetLocalPosition({0, 0, 3});
  SpriteRenderer& sprite = arm.AddComponent<SpriteRenderer>();
  GameObject& fx = Scene::Active().Create("fx", &root.transform());
  ui::CanvasGroup& group = fx.AddComponent<ui::CanvasGroup>();
  // A quarter of the way, position is 0.25 * (2, -4) = (0.5, -1). Scale is halfway to its key at
  // 0.5, so it is (2, 1.5). Alpha ends up in the sprite's colour on "arm" and in the canvas group
  // on "fx".
  Frames(15);  // 0.25 s: before the rotation's first key it holds that key
  EXPECT_NEAR(arm.transform().localPosition().x, 0.5f, 1e-4);
  EXPECT_NEAR(arm.transform().localPosition().y, -1.0f, 1e-4);
  EXPECT_FLOAT_EQ(arm.transform().localPosition().z, 3.0f);
  EXPECT_NEAR(arm.transform().localEulerAngles().z, 0.0f, 1e-3);
  EXPECT_EQ(sprite.sprite(), "a");
  EXPECT_NEAR(sprite.color().a, 0.75f, 1e-4);
  EXPECT_NEAR(root.transform().localScale().x, 2.0f, 1e-4);
  EXPECT_NEAR(root.transform().localScale().y, 1.5f, 1e-4);
  EXPECT_NEAR(group.alpha(), 0.25f, 1e-4);
  EXPECT_TRUE(fx.activeSelf());
  // The rotation is now halfway between its keys at 0.5 and 1, hence 45 degrees. Sprites do not
  // blend: "b" stays from 0.4 until "c" takes over at 0.8, and "active" has switched off at 0.6.
  Frames(30);  // 0.75 s
  EXPECT_NEAR(arm.transform().localEulerAngles().z, 45.0f, 1e-2);
  EXPECT_EQ(sprite.sprite(), "b");
  EXPECT_NEAR(root.transform().localScale().x, 3.0f, 1e-4);  // after its last key it holds it
  EXPECT_FALSE(fx.activeSelf());
  Frames(30);  // past the end: the last pose stays
  EXPECT_NEAR(arm.transform().localPosition().x, 2.0f, 1e-4);
  EXPECT_EQ(sprite.sprite(), "c");
  EXPECT_TRUE(a.IsInState("swing"));
  // The state neither loops nor names a next one, so it stays current and its time keeps counting:
  // 75 frames give about 1.25.
  EXPECT_GT(a.normalizedTime(), 1.0f);
}

// A track that holds its angle still owns the rotation: whatever turned the object between two frames,
// the next pose puts the held angle back, as a fresh one would.
TEST_F(AnimatorTest, AHeldRotationIsPosedAgainAfterGameCodeTurnsTheObject) {
  GameObject& root = Scene::Active().Create("root");
  root.AddComponent<Animator>().SetController(Controller(R"({"states": {"hold": {"length": 1.0, "loop": true, "tracks": [
    {"path": "", "property": "rotation", "keys": [{"time": 0, "value": 30}, {"time": 1, "value": 30}]}
  ]}}})"));
  Frames(2);
  // The animator's own first pose is the reference, and the comparison below is exact, so a pose
  // that only comes close to it fails.
  const Quaternion posed = root.transform().localRotation();
  EXPECT_NEAR(root.transform().localEulerAngles().z, 30.0f, 1e-3);
  // The turns cover another angle about the track's own axis, a turn about an axis the track never
  // mentions, and no rotation at all. The whole quaternion is compared, so the pose must replace
  // the y turn too and not just set z.
  for (const Vector3 turn : {Vector3{0, 0, 75}, Vector3{0, 180, 0}, Vector3{}}) {
    root.transform().SetLocalEulerAngles(turn);
    Frames(1);
    const Quaternion q = root.transform().localRotation();
    EXPECT_EQ(std::make_tuple(q.x, q.y, q.z, q.w), std::make_tuple(posed.x, posed.y, posed.z, posed.w))
        << "after a turn to " << turn.x << "," << turn.y << "," << turn.z;
  }
}

// The pose at a time is the same however the steps reached it: small steps within one segment, steps
// past several keys, a wrap of the loop, a jump of many loops and a restart at an earlier time.
TEST_F(AnimatorTest, APoseDependsOnTheClipTimeNotOnTheStepsThatReachedIt) {
  GameObject& root = Scene::Active().Create("root");
  Animator& a = root.AddComponent<Animator>();
  a.SetController(Controller(R"({"states": {"zigzag": {"length": 1.0, "loop": true, "tracks": [
    {"path": "", "property": "position", "keys": [{"time": 0, "value": [0, 0]}, {"time": 0.2, "value": [10, 1]},
      {"time": 0.4, "value": [10, 1]}, {"time": 0.4, "value": [-5, 2]}, {"time": 0.7, "value": [3, 3]},
      {"time": 1, "value": [0, 0]}]}
  ]}}})"));
  // Where the track is at t (0 <= t < 1), from its keys: a hold from 0.2 to 0.4, then a step.
  auto expected = [](double t) -> float {
    if (t < 0.2) return static_cast<float>(t / 0.2 * 10);
    if (t < 0.4) return 10.0f;
    if (t < 0.7) return static_cast<float>(-5 + (t - 0.4) / 0.3 * 8);
    return static_cast<float>(3 - (t - 0.7) / 0.3 * 3);
  };
  const struct {
    const char* step;
    float seconds;  // < 0: restart at normalized time -seconds
  } steps[] = {
      {"first", 0.05f},         {"same segment", 0.01f},    {"next segment", 0.2f},  {"into the hold", 0.1f},
      {"past the step", 0.15f}, {"past two keys", 0.45f},   {"wrap", 0.3f},          {"many loops", 1000.37f},
      {"restart late", -0.9f},  {"restart early", -0.05f},  {"one more", 0.5f},
  };
  for (const auto& s : steps) {
    if (s.seconds < 0) {
      a.Play("zigzag", -s.seconds);
      // Advancing by zero applies the pose at the restart time without moving the clock on, so the
      // check sees exactly that time.
      a.Advance(0);
    } else {
      a.Advance(s.seconds);
    }
    // The expected value is taken at the time the animator reports, so the test compares pose with
    // clock and not the clock with the sum of the steps. After the many loops the time is about
    // 1001.63, which leaves 0.63 and an x near 1.13.
    const double t = std::fmod(static_cast<double>(a.normalizedTime()), 1.0);
    // Floats near 1000 lie about 6e-5 apart, and on a segment that moves 8 units in 0.3 s that is
    // about 1.6e-3 of position, hence the wide tolerance.
    EXPECT_NEAR(root.transform().localPosition().x, expected(t), 2e-3) << s.step << " at " << t;
  }
}

// A track that holds one value still owns its property: whatever game code set between two frames,
// the next pose puts the value back.
TEST_F(AnimatorTest, AHeldValueIsPosedAgainAfterGameCodeChangesIt) {
  const struct {
    const char* property;
    // JSON text, spliced as it is into both keys, which is why the sprite name brings its own
    // quotes.
    const char* value;
    std::function<void(GameObject&)> change;
    std::function<bool(GameObject&)> posed;
  } cases[] = {
      {"position", "[4, 5]", [](GameObject& g) { g.transform().SetLocalPosition({1, 1, 0}); },
       [](GameObject& g) { return g.transform().localPosition() == Vector3{4, 5, 0}; }},
      {"scale", "[2, 3]", [](GameObject& g) { g.transform().SetLocalScale({1, 1, 1}); },
       [](GameObject& g) { return g.transform().localScale() == Vector3{2, 3, 1}; }},
      {"alpha", "0.25", [](GameObject& g) { g.GetComponent<SpriteRenderer>()->SetColor({1, 1, 1, 1}); },
       [](GameObject& g) { return g.GetComponent<SpriteRenderer>()->color().a == 0.25f; }},
      {"sprite", "\"held\"", [](GameObject& g) { g.GetComponent<SpriteRenderer>()->SetSprite("other"); },
       [](GameObject& g) { return g.GetComponent<SpriteRenderer>()->sprite() == "held"; }},
      {"active", "false", [](GameObject& g) { g.SetActive(true); }, [](GameObject& g) { return !g.activeSelf(); }},
  };
  for (const auto& c : cases) {
    Engine::Reset();
    GameObject& root = Scene::Active().Create("root");
    // The tracks act on a child, so the "active" case can switch its target off while the object
    // that carries the animator stays active.
    GameObject& child = Scene::Active().Create("child", &root.transform());
    child.AddComponent<SpriteRenderer>();
    const std::string keys = std::string(R"([{"time": 0, "value": )") + c.value + R"(}, {"time": 1, "value": )" +
                             c.value + "}]";
    root.AddComponent<Animator>().SetController(Controller(
        std::string(R"({"states": {"hold": {"length": 1.0, "loop": true, "tracks": [{"path": "child", "property": ")") +
        c.property + R"(", "keys": )" + keys + "}]}}}"));
    Frames(2);
    // Checked before the change as well; otherwise a track that never worked could not be told
    // from one that fails to restore its value.
    EXPECT_TRUE(c.posed(child)) << c.property << ", first pose";
    c.change(child);
    Frames(1);
    EXPECT_TRUE(c.posed(child)) << c.property << ", after game code changed it";
  }
}

TEST_F(AnimatorTest, UpdateModeChoosesTheClockAndADisabledAnimatorHoldsItsTime) {
  struct Case {
    AnimatorUpdateMode mode;
    float timeScale;
    bool advances;
  };
  const Case cases[] = {{AnimatorUpdateMode::Normal, 1, true},
                        {AnimatorUpdateMode::Normal, 0, false},
                        {AnimatorUpdateMode::UnscaledTime, 0, true}};
  for (const auto& c : cases) {
    SetUp();
    Animator& a = Make();
    a.updateMode = c.mode;
    Time::SetTimeScale(c.timeScale);
    Frames(30);
    // 30 frames bring a running clock to about 0.5 and a stopped one stays near 0, so 0.4
    // separates the two clearly.
    EXPECT_EQ(a.normalizedTime() > 0.4f, c.advances) << static_cast<int>(c.mode) << " at scale " << c.timeScale;
  }
  Time::SetTimeScale(1);
  // The hero of the last case is still in the scene, running on unscaled time at about 0.5.
  // Another 0.1 s therefore stays short of the wrap at 1, and the plain addition below holds.
  Animator& a = *GameObject::Find("hero")->GetComponent<Animator>();
  const float before = a.normalizedTime();
  a.SetEnabled(false);
  // Disabling takes effect at once, before another frame runs. The count can be 0 because this is
  // the only animator in the scene.
  EXPECT_EQ(AnimationSystem::RegisteredCount(), 0u);
  Frames(10);
  EXPECT_FLOAT_EQ(a.normalizedTime(), before);
  a.SetEnabled(true);
  Frames(6);
  EXPECT_NEAR(a.normalizedTime(), before + 0.1f, 1e-4);
}

TEST_F(AnimatorTest, AnimatorDestroyedByItsOwnEventStopsCleanly) {
  Animator& a = Make({"Loop", "Tick"});
  log_->onEvent = [&](const AnimationEvent& ev) {
    // The object is destroyed from inside the animator's own step, while its events are being
    // delivered. The four frames that follow let the destruction complete, after which neither the
    // animator reference nor log_ may be used.
    if (ev.name == "Tick") Destroy(&a.gameObject());
  };
  Frames(10);
  EXPECT_EQ(g_heard, (std::vector<Heard>{{"log", "Loop", 1}, {"log", "Tick", 6}}));
  EXPECT_EQ(AnimationSystem::RegisteredCount(), 0u);
}

TEST_F(AnimatorTest, ParseRejectsBadDataNamingControllerStateAndField) {
  struct Case {
    const char* json;
    // Fragments the error text must contain, in any order, so the wording may change as long as it
    // still names the state, the field and the problem.
    std::vector<const char*> mentions;
  };
  const Case cases[] = {
      {R"({"states": {"a": {"length": 1, "tracks": [{"property": "colour", "keys": [{"time": 0, "value": 1}]}]}}})",
       {"'a'", "tracks[0].property", "colour"}},
      {R"({"states": {"a": {"length": 1, "tracks": [{"property": "alpha", "keys": [{"time": 0.5, "value": 1}, {"time": 0.2, "value": 0}]}]}}})",
       {"'a'", "tracks[0].keys[1].time", "out of order"}},
      {R"({"states": {"a": {"length": -1}}})", {"'a'", "length", "negative"}},
      {R"({"states": {"a": {"length": 1, "next": "b"}}})", {"'a'", "next", "'b'"}},
      {R"({"states": {"a": {"lenght": 1}}})", {"'a'", "lenght", "unknown field"}},
      {R"({"states": {"a": {"length": 1, "events": [{"time": 2, "name": "E"}]}}})", {"'a'", "events[0].time"}},
      {R"({"states": {"a": {"length": 0, "loop": true}}})", {"'a'", "length", "looping"}},
      {R"({"states": {"a": {"length": 1, "tracks": [{"property": "position", "keys": [{"time": 0, "value": 1}]}]}}})",
       {"'a'", "tracks[0].keys[0].value", "[x, y]"}},
      {R"({"default": "zz", "states": {"a": {"length": 1}}})", {"default", "'zz'"}},
      {R"({"states": {)", {"not valid JSON"}},
  };
  for (const auto& c : cases) {
    const auto parsed = AnimatorController::Parse(c.json, "bad.anim.json");
    // Stops the test at a document that parses, since there would be no error text to examine.
    ASSERT_FALSE(parsed) << c.json;
    EXPECT_NE(parsed.error.find("bad.anim.json"), std::string::npos) << parsed.error;
    for (const char* m : c.mentions) EXPECT_NE(parsed.error.find(m), std::string::npos) << parsed.error << " lacks " << m;
  }
}

TEST_F(AnimatorTest, ControllersLoadOnceByNameThroughTheLoader) {
  int loads = 0;
  // The loader keeps a reference to the local counter, so it must not be called once this test has
  // returned. The fixture's TearDown clears it.
  AnimatorController::SetLoader([&](std::string_view name) -> std::optional<std::string> {
    ++loads;
    if (name == "hero") return std::string(kHero);
    if (name == "broken") return std::string(R"({"states": {}})");
    return std::nullopt;
  });
  EXPECT_EQ(AnimatorController::Find("missing"), nullptr);
  EXPECT_EQ(AnimatorController::Find("broken"), nullptr);
  const auto hero = AnimatorController::Find("hero");
  ASSERT_NE(hero, nullptr);
  EXPECT_EQ(AnimatorController::Find("hero"), hero);
  // One call each for "missing", "broken" and "hero"; the second look-up of "hero" returns the
  // same controller without asking the loader.
  EXPECT_EQ(loads, 3);
  EXPECT_EQ(hero->states()[static_cast<size_t>(hero->defaultState())].clip.name, "stand");
  EXPECT_FLOAT_EQ(hero->DefaultFloat("attackSpeed"), 1.0f);  // an undeclared speed parameter plays at 1

  Animator& a = Scene::Active().Create("x").AddComponent<Animator>();
  EXPECT_TRUE(a.SetController("hero"));
  EXPECT_TRUE(a.IsInState("stand"));
  // An unknown state name leaves the current state playing.
  a.Play("no-such-state");
  EXPECT_TRUE(a.IsInState("stand"));
  EXPECT_FALSE(a.SetController("missing"));
}

}  // namespace
