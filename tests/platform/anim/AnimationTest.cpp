// Legacy Animation: fader clips play once and stop, loop when asked, restart on Play, and can run on
// real time.
#include <gtest/gtest.h>

#include "platform/anim/AnimFixture.h"
#include "platform/anim/Animation.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"

namespace {
using namespace engine;
using anim_test::AnimFixture;
using anim_test::EventLog;

constexpr const char* kFader = R"({"states": {
  "FadeOut": {"length": 0.5, "tracks": [{"path": "", "property": "alpha", "keys": [{"time": 0, "value": 1}, {"time": 0.5, "value": 0}]}],
              "events": [{"time": 0.5, "name": "Faded"}]},
  "Pulse":   {"length": 0.5, "loop": true, "tracks": [{"path": "cover", "property": "alpha", "keys": [{"time": 0, "value": 0}, {"time": 0.5, "value": 1}]}]}
}})";

class AnimationLegacy : public AnimFixture {
 protected:
  // Builds the object in the active scene and keeps pointers to its parts, so call it again after
  // every SetUp, which resets the engine.
  Animation& Make() {
    GameObject& go = Scene::Active().Create("fader");
    group_ = &go.AddComponent<ui::CanvasGroup>();
    go.AddComponent<EventLog>("fader", std::vector<std::string>{"Faded"});
    image_ = &Scene::Active().Create("cover", &go.transform()).AddComponent<ui::Image>();
    Animation& anim = go.AddComponent<Animation>();
    anim.AddClips(Controller(kFader));
    return anim;
  }
  ui::CanvasGroup* group_ = nullptr;
  ui::Image* image_ = nullptr;
};

TEST_F(AnimationLegacy, ClipFadesAlphaOnceThenStopsAndPlayRestartsIt) {
  Animation& anim = Make();
  EXPECT_FALSE(anim.IsPlaying());
  ASSERT_TRUE(anim.Play("FadeOut"));
  EXPECT_FLOAT_EQ(anim.GetClip("FadeOut")->length, 0.5f);
  // 15 frames are 0.25 s, half of the clip, so alpha is halfway from 1 to 0.
  Frames(15);
  EXPECT_TRUE(anim.IsPlaying("FadeOut"));
  EXPECT_NEAR(group_->alpha(), 0.5f, 1e-4);
  Frames(15);
  EXPECT_FALSE(anim.IsPlaying());
  EXPECT_FLOAT_EQ(group_->alpha(), 0.0f);
  EXPECT_EQ(FramesOf("Faded"), std::vector<int64_t>{30});
  // Half a second more must not raise the event again, since the clip has stopped.
  Frames(30);
  EXPECT_EQ(FramesOf("Faded").size(), 1u);

  anim.Play("FadeOut");
  Frames(6);
  EXPECT_NEAR(group_->alpha(), 0.8f, 1e-4);
  anim.Play("FadeOut");  // from the start again while playing
  // Restarted, 3 frames are 0.05 s and give alpha 0.9; had the clip run on from 6 frames, it would
  // be 0.7.
  Frames(3);
  EXPECT_NEAR(group_->alpha(), 0.9f, 1e-4);
  // Stop leaves alpha where the last frame put it instead of going back to 1 or on to 0.
  anim.Stop();
  Frames(3);
  EXPECT_FALSE(anim.IsPlaying());
  EXPECT_NEAR(group_->alpha(), 0.9f, 1e-4);
  EXPECT_FALSE(anim.Play("Nope"));
}

TEST_F(AnimationLegacy, LoopingClipKeepsPlayingAndDrivesImageAlphaOfAChild) {
  Animation& anim = Make();
  anim.Play("Pulse");
  Frames(45);  // 0.75 s = half of the second pass
  EXPECT_TRUE(anim.IsPlaying("Pulse"));
  EXPECT_NEAR(image_->color().a, 0.5f, 1e-3);
  // The group on the parent has no track in "Pulse", so it keeps its full alpha.
  EXPECT_FLOAT_EQ(group_->alpha(), 1.0f);
}

TEST_F(AnimationLegacy, UnscaledClipRunsWhileTheGameIsPaused) {
  for (bool unscaled : {false, true}) {
    // Each case needs a fresh engine, because the objects and the time scale of the previous one
    // would otherwise carry over.
    SetUp();
    Animation& anim = Make();
    anim.useUnscaledTime = unscaled;
    Time::SetTimeScale(0);
    anim.Play("FadeOut");
    Frames(30);
    // At time scale 0 the scaled clip stays at its start and counts as playing, while the unscaled
    // one finishes in its 30 frames.
    EXPECT_EQ(anim.IsPlaying(), !unscaled) << "unscaled " << unscaled;
    EXPECT_FLOAT_EQ(group_->alpha(), unscaled ? 0.0f : 1.0f) << "unscaled " << unscaled;
  }
}

}  // namespace
