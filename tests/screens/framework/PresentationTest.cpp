// Presentation aids: the fader's clip-timed callbacks, the start cover and the dropping window on real
// time, the button's click feedback behind the sound setting, and the canvas fit for wide screens.
#include <gtest/gtest.h>

#include "data/GameProperty.h"
#include "platform/anim/Animation.h"
#include "platform/anim/AnimatorController.h"
#include "platform/core/Time.h"
#include "platform/media/AudioSource.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "screens/Fader.h"
#include "screens/KelvaranButton.h"
#include "screens/KelvaranCanvasAspectRatio.h"
#include "screens/TweenWindow.h"
#include "screens/framework/ScreensFixture.h"
#include "services/AudioController.h"

namespace {
using namespace Kelvaran;

// Steps the frame clock by hand, 60 frames to the second, and checks each aid in mid-motion as
// well as at rest. Waits are therefore given in frames: a 0.5 s clip is 30 of them. The start
// cover comes from BuildScreens, while the fader, window, button and canvas are made bare in the
// active scene by their own tests. Time scale and screen size are global state, so a test sets
// what it needs before the motion starts.
class Presentation : public zorblast_test::ScreensFixture {};

// The alpha belongs to the cover, not to the scene behind it: FadeIn takes it from 1 to 0 and so
// reveals the scene, FadeOut takes it from 0 to 1. The two lengths differ so that the frame counts
// below tell which clip was timed.
constexpr const char* kFaderClips = R"({"states": {
  "FadeIn":  {"length": 0.5, "tracks": [{"path": "", "property": "alpha", "keys": [{"time": 0, "value": 1}, {"time": 0.5, "value": 0}]}]},
  "FadeOut": {"length": 0.25, "tracks": [{"path": "", "property": "alpha", "keys": [{"time": 0, "value": 0}, {"time": 0.25, "value": 1}]}]}
}})";

TEST_F(Presentation, FaderRunsEachCallbackWhenItsClipHasPlayed) {
  engine::GameObject& obj = engine::Scene::Active().Create("Fader");
  obj.AddComponent<engine::ui::CanvasGroup>();
  auto& animation = obj.AddComponent<engine::Animation>();
  animation.AddClips(engine::AnimatorController::Parse(kFaderClips, "fader.anim.json").controller);
  auto& fader = obj.AddComponent<Fader>();
  // Set before the first frame, because that frame already starts FadeIn on this animation.
  fader.fadeAnimation = &animation;
  EXPECT_EQ(Fader::Instance(), &fader);

  Frames(1);  // before its first frame it fades in
  EXPECT_TRUE(animation.IsPlaying("FadeIn"));
  // FadeIn lasts 30 frames, so 40 let the opening fade end before the timed sequence begins.
  Frames(40);
  std::vector<std::pair<std::string, int64_t>> calls;
  fader.FadeOutAndIn([&] { calls.emplace_back("out", engine::Time::frameCount()); },
                     [&] { calls.emplace_back("in", engine::Time::frameCount()); });
  const int64_t start = engine::Time::frameCount();
  EXPECT_TRUE(animation.IsPlaying("FadeOut"));
  // Both clips together need 15 + 30 = 45 frames; 60 leave room for the second callback.
  Frames(60);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].first, "out");
  // FadeOut lasts 0.25 s, which is 15 frames; one frame either way is allowed for the step in
  // which the end is noticed.
  EXPECT_NEAR(static_cast<double>(calls[0].second - start), 15, 1);
  EXPECT_EQ(calls[1].first, "in");
  // Counted from the first callback, as FadeIn starts when FadeOut has ended: 0.5 s is 30 frames.
  EXPECT_NEAR(static_cast<double>(calls[1].second - calls[0].second), 30, 1);
}

TEST_F(Presentation, StartCoverFadesAwayInRealTimeAndReplaysWhenShownAgain) {
  BuildScreens();
  engine::GameObject& cover = *ui->faderPanel;
  auto& group = *cover.GetComponent<engine::ui::CanvasGroup>();
  EXPECT_FALSE(ui->ingamePanel->gameObject().activeSelf());
  EXPECT_TRUE(ui->mainPanel->gameObject().activeSelf());
  // The first pass watches the cover that start-up opened, the second one shown again by hand. The
  // first pass leaves alpha at 0, so a second fade that did not start over would fail the half-way
  // check.
  for (int showing = 0; showing < 2; ++showing) {
    SCOPED_TRACE(showing);
    // With game time stopped, a fade that ran on scaled time would never move.
    engine::Time::SetTimeScale(0);
    if (showing) cover.SetActive(true);
    ASSERT_TRUE(cover.activeSelf());
    Frames(30);
    EXPECT_GT(group.alpha(), 0.05f);
    EXPECT_LT(group.alpha(), 0.95f);
    // After 30 + 32 = 62 frames, just over a second, the cover must have switched itself off as
    // well as turned clear.
    Frames(32);
    EXPECT_FALSE(cover.activeSelf());
    EXPECT_FLOAT_EQ(group.alpha(), 0.0f);
  }
}

TEST_F(Presentation, WindowDropsToItsRestingHeightOnEveryOpeningWhilePaused) {
  engine::Time::SetTimeScale(0);
  engine::GameObject& window = engine::Scene::Active().Create("Window");
  auto& rect = window.AddComponent<engine::ui::RectTransform>();
  // Starts off centre so that the drop can be seen to set x to 0.
  rect.anchoredPosition = {40, 0};
  auto& tween = window.AddComponent<TweenWindow>();
  tween.offsetY = 120;
  // Holds strictly between the start and the resting height, so it fails both for a window that
  // has not moved and for one that has already landed.
  const auto dropping = [&rect] {
    EXPECT_FLOAT_EQ(rect.anchoredPosition.x, 0.0f);
    EXPECT_GT(rect.anchoredPosition.y, 120.0f);
    EXPECT_LT(rect.anchoredPosition.y, TweenWindow::START_Y);
  };
  Frames(1);  // its first frame builds the drop and starts it
  dropping();
  Frames(18);
  EXPECT_FLOAT_EQ(rect.anchoredPosition.y, 120.0f);

  window.SetActive(false);
  window.SetActive(true);
  // Checked before a frame runs: opening itself must lift the window, or it would show at its old
  // resting place for a moment.
  EXPECT_FLOAT_EQ(rect.anchoredPosition.y, TweenWindow::START_Y);
  Frames(9);
  dropping();
  // 9 + 10 = 19 frames, as many as the first drop was given with 1 + 18.
  Frames(10);
  EXPECT_FLOAT_EQ(rect.anchoredPosition.y, 120.0f);
}

TEST_F(Presentation, ButtonClickShakesAlwaysAndSoundsOnlyWithSoundOn) {
  engine::GameObject& audioObject = engine::Scene::Active().Create("AudioController");
  auto& audio = audioObject.AddComponent<AudioController>();
  auto& click = engine::Scene::Active().Create("button", &audioObject.transform()).AddComponent<engine::AudioSource>();
  click.clip = "button";
  audio.button = &click;
  engine::GameObject& obj = engine::Scene::Active().Create("PlayButton");
  obj.AddComponent<engine::ui::RectTransform>();
  obj.AddComponent<engine::ui::Image>();
  auto& button = obj.AddComponent<engine::ui::Button>();
  obj.AddComponent<KelvaranButton>();
  Frames(1);
  // Paused, as over the pause panel.
  engine::Time::SetTimeScale(0);
  for (bool soundOn : {true, false}) {
    SCOPED_TRACE(soundOn);
    GameProperty::Instance().SetSoundOn(soundOn);
    engine::AudioSource::DefaultBackend().Clear();
    ASSERT_TRUE(button.Click());
    EXPECT_EQ(click.isPlaying(), soundOn);
    Frames(2);
    // Two frames after the click the shake is under way; twelve frames after it the scale must be
    // exactly 1 again.
    EXPECT_NE(obj.transform().localScale(), engine::Vector3(1, 1, 1));
    Frames(10);
    EXPECT_EQ(obj.transform().localScale(), engine::Vector3(1, 1, 1));
    // A source still playing from the first pass would make the silent pass fail.
    click.Stop();
  }
  // Clicks faster than a shake end where they started.
  for (int i = 0; i < 4; ++i) {
    // A click each two frames lands inside the running shake. One that took the current, shaken
    // scale as its base would drift away from 1.
    button.Click();
    Frames(2);
  }
  Frames(10);
  EXPECT_EQ(obj.transform().localScale(), engine::Vector3(1, 1, 1));
}

TEST_F(Presentation, CanvasMatchesTheHeightOnlyOnScreensWiderThanNineBySixteen) {
  struct Case {
    int width, height;
    float match;
  };
  // Nine by sixteen is 0.5625. 1080x1920 is exactly that and keeps its 0.3, 1200x1920 gives 0.625
  // and goes to 1, 1080x2340 gives about 0.46 and keeps 0.3, and 1920x1080 gives about 1.78 and
  // goes to 1.
  const Case cases[] = {{1080, 1920, 0.3f}, {1200, 1920, 1.0f}, {1080, 2340, 0.3f}, {1920, 1080, 1.0f}};
  // The screen size outlives the test, so it is kept here and put back at the end.
  const int width = engine::Screen::width(), height = engine::Screen::height();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    engine::Screen::SetSize(c.width, c.height);
    engine::GameObject& obj = engine::Scene::Active().Create("Canvas");
    auto& canvas = obj.AddComponent<engine::ui::Canvas>();
    canvas.matchWidthOrHeight = 0.3f;
    obj.AddComponent<KelvaranCanvasAspectRatio>();
    // No frame runs in between: the fit is made as the component is added, after the canvas got
    // its 0.3.
    EXPECT_FLOAT_EQ(canvas.matchWidthOrHeight, c.match);
  }
  engine::Screen::SetSize(width, height);
}

}  // namespace
