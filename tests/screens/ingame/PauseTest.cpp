// The pause panel: the run freezes, the resume countdown runs in real time, the switches.
#include <gtest/gtest.h>

#include "InGameFixture.h"
#include "battle/Hero.h"
#include "data/GameProperty.h"
#include "game/RuntimeGameobject.h"

namespace {
using namespace Kelvaran;
using Pause = zorblast_test::InGameFixture;

// Drives the pause panel through activation, the back key and its toggle methods, and reads the
// result from the engine clock, the panel stack and the stored settings. Showing the panel stops
// game time, so the countdown is moved on with RealSeconds while the game clock must stand still.
// PressBack starts a resume; about two real seconds later the panel hides itself and the time
// scale comes back, at a pace that depends on the hero's status.
TEST_F(Pause, ThePanelsSetTheTimeScale) {
  struct Step {
    const char* what;
    engine::GameObject* panel;
    bool shown;
    float scale;
  };
  // The steps run in order on the same two panels, so each starts from the state the one before
  // left.
  const Step steps[] = {
      {"run", &ingame->gameObject(), true, 1.3f},
      {"pause", &pause->gameObject(), true, 0.0f},
      {"resumed", &pause->gameObject(), false, 1.3f},
      {"run over", &ingame->gameObject(), false, 1.0f},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    s.panel->SetActive(s.shown);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), s.scale);
  }
}

TEST_F(Pause, ResumeCountsDownInRealTimeWhileTheRunStaysFrozen) {
  StartRun();
  pause->gameObject().SetActive(true);
  ASSERT_EQ(Stack(), std::vector<std::string>{"PausePanel"});
  const float frozenAt = engine::Time::time();

  PressBack();  // two frames: the countdown began in the first
  EXPECT_FALSE(pause->centerObject->activeSelf());
  EXPECT_TRUE(pause->willDestroy);
  struct Sample {
    double at;  // real seconds since the press
    const char* text;
  };
  // Half a second apart, one sample for each digit of the countdown.
  const Sample samples[] = {{0.25, "3"}, {0.75, "2"}, {1.25, "1"}, {1.75, "0"}};
  // PressBack has already used two frames of 1/60 s, so the first wait is 0.25 - 0.033 = 0.217 s.
  double now = 2.0 / 60;
  for (const Sample& s : samples) {
    SCOPED_TRACE(s.at);
    RealSeconds(s.at - now);
    now = s.at;
    EXPECT_EQ(pause->resumeText->text(), s.text);
    EXPECT_TRUE(pause->gameObject().activeSelf());
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.0f);
    EXPECT_FLOAT_EQ(engine::Time::time(), frozenAt);
    // Further presses during the countdown are ignored.
    PressBack();
    // The ignored press takes two frames as well; without counting them the later samples would
    // drift towards the next digit.
    now += 2.0 / 60;
  }

  // The clock stands at 1.75 + 0.033 = 1.783 s here, so this waits the last 0.317 s and passes the
  // end of the countdown.
  RealSeconds(2.1 - now);
  EXPECT_FALSE(pause->gameObject().activeSelf());
  EXPECT_TRUE(pause->centerObject->activeSelf());
  EXPECT_EQ(pause->resumeText->text(), "");
  EXPECT_FALSE(pause->willDestroy);
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.3f);
  EXPECT_TRUE(Stack().empty());
  EXPECT_GT(engine::Time::time(), frozenAt);

  // Resumed once: the next press pauses again rather than finishing a second countdown.
  PressBack();
  EXPECT_TRUE(pause->gameObject().activeSelf());
  EXPECT_TRUE(pause->centerObject->activeSelf());
}

// The run resumes at the pace it was paused at: a special skill goes on at its own time scale.
TEST_F(Pause, ResumingReturnsToThePaceOfWhatThePauseInterrupted) {
  engine::GameObject& heroObject = engine::Scene::Active().Create("Hero");
  heroObject.SetActive(false);  // only its status matters here
  Hero& hero = heroObject.AddComponent<Hero>();
  // The controller and RuntimeGameobject share one hero, so the status set in the loop is seen
  // through either.
  game->hero = &hero;
  RuntimeGameobject::Instance().hero = &hero;
  struct Case {
    Hero::Status status;
    float resumed;
  };
  const Case cases[] = {{Hero::IDLE, Hero::BATTLE_TIME_SCALE},
                        {Hero::ATTACKING, Hero::BATTLE_TIME_SCALE},
                        {Hero::RAGING, Hero::SKILL_TIME_SCALE}};
  StartRun();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    hero.status = c.status;
    pause->gameObject().SetActive(true);
    ASSERT_FLOAT_EQ(engine::Time::timeScale(), 0.0f);
    PressBack();
    RealSeconds(2.1);
    ASSERT_FALSE(pause->gameObject().activeSelf());
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), c.resumed);
  }
}

TEST_F(Pause, SwitchesFlipTheSettingsAndTheirMarkers) {
  GameProperty& profile = GameProperty::Instance();
  // Music off and sound on: the two markers start out different, so a mix-up of them would show.
  profile.SetMusicOn(false);
  profile.SetSoundOn(true);
  StartRun();
  pause->gameObject().SetActive(true);
  EXPECT_TRUE(pause->musicOffImage->activeSelf());
  EXPECT_FALSE(pause->soundOffImage->activeSelf());

  struct Press {
    void (PausePanel::*toggle)();
    bool musicOn, soundOn;
  };
  // The presses add up on one profile and pass through the four combinations of the two switches,
  // ending where they began.
  const Press presses[] = {
      {&PausePanel::ToggleMusicOn, true, true},
      {&PausePanel::ToggleSoundOn, true, false},
      {&PausePanel::ToggleMusicOn, false, false},
      {&PausePanel::ToggleSoundOn, false, true},
  };
  for (const Press& p : presses) {
    (pause->*p.toggle)();
    EXPECT_EQ(profile.GetMusicOn(), p.musicOn);
    EXPECT_EQ(profile.GetSoundOn(), p.soundOn);
    EXPECT_EQ(pause->musicOffImage->activeSelf(), !p.musicOn);
    EXPECT_EQ(pause->soundOffImage->activeSelf(), !p.soundOn);
  }
}

}  // namespace
