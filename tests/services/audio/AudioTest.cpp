// The audio sources and the controller's gates: which source plays, restarts or keeps running under
// the sound and music settings and the battle status.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "battle/GameController.h"
#include "costumes/ProfileFixture.h"
#include "data/GameProperty.h"
#include "game/RuntimeGameobject.h"
#include "platform/core/Scene.h"
#include "platform/core/Trace.h"
#include "platform/media/AudioSource.h"
#include "services/AudioController.h"

namespace {
using namespace Kelvaran;
using Action = engine::AudioBackend::Action;

std::vector<nlohmann::json>& TraceLines() {
  static std::vector<nlohmann::json> lines;
  return lines;
}

class Audio : public zorblast_test::ProfileFixture {
 protected:
  void SetUp() override {
    ProfileFixture::SetUp();
    engine::AudioSource::DefaultBackend().Clear();
    TraceLines().clear();
    engine::Trace::SetListener([](const nlohmann::json& line) { TraceLines().push_back(line); });
  }
  void TearDown() override {
    engine::Trace::SetListener(nullptr);
    ProfileFixture::TearDown();
  }

  static engine::AudioSource& Source(const std::string& clip, bool loop = false) {
    auto& source = engine::Scene::Active().Create(clip).AddComponent<engine::AudioSource>();
    source.clip = clip;
    source.loop = loop;
    return source;
  }
  // A controller with every source the gates concern.
  AudioController& Controller() {
    auto& audio = engine::Scene::Active().Create("audio").AddComponent<AudioController>();
    audio.heroAttack = &Source("hero_attack");
    audio.coinCount = &Source("coin_count", true);
    audio.bgMain = &Source("bg_main", true);
    audio.bgGaming = &Source("bg_gaming", true);
    return audio;
  }
  // The battle controller the music follows, at a status; its object stays inactive so nothing runs.
  static void BattleStatus(GameController::STATUS status) {
    auto& go = engine::Scene::Active().Create("game");
    go.SetActive(false);
    auto& game = go.AddComponent<GameController>();
    game.status = status;
    RuntimeGameobject::Instance().gameController = &game;
  }
  static GameProperty& Profile() { return GameProperty::Instance(); }
};

TEST_F(Audio, SourceKeepsItsPositionAndReportsEveryChange) {
  auto& once = Source("fanfare");
  once.clipLength = 0.5f;
  auto& music = Source("bg_main", true);
  music.clipLength = 2.0f;

  once.Play();
  music.Play();
  Frames(15);
  EXPECT_NEAR(once.time(), 0.25f, 1e-4);
  music.Pause();
  Frames(30);
  EXPECT_FALSE(music.isPlaying());
  EXPECT_NEAR(music.time(), 0.25f, 1e-4);  // held while paused
  EXPECT_FALSE(once.isPlaying());          // a one-shot ends by itself
  music.UnPause();
  music.SetMute(true);
  Frames(120);
  EXPECT_TRUE(music.isPlaying());  // muted, still running
  EXPECT_NEAR(music.time(), 0.25f, 1e-4);  // 2.25 s wrapped at the clip's length
  music.SetMute(true);                     // no change, no report
  music.gameObject().SetActive(false);     // deactivation stops it
  EXPECT_FALSE(music.isPlaying());

  struct Seen {
    std::string clip;
    Action action;
    bool operator==(const Seen&) const = default;
  };
  std::vector<Seen> recorded;
  for (const auto& e : engine::AudioSource::DefaultBackend().entries()) recorded.push_back({e.clip, e.action});
  const std::vector<Seen> expected = {{"fanfare", Action::Play}, {"bg_main", Action::Play},
                                      {"bg_main", Action::Pause}, {"bg_main", Action::UnPause},
                                      {"bg_main", Action::Mute},  {"bg_main", Action::Stop}};
  EXPECT_EQ(recorded, expected);

  std::vector<std::string> traced;
  for (const auto& line : TraceLines())
    if (line.value("event", "") == "sound") traced.push_back(line["source"].get<std::string>() + ":" +
                                                              line["action"].get<std::string>());
  EXPECT_EQ(traced, (std::vector<std::string>{"fanfare:play", "bg_main:play", "bg_main:pause",
                                              "bg_main:unpause", "bg_main:mute", "bg_main:stop"}));
}

TEST_F(Audio, PlayOnAwakeStartsOnEachActivation) {
  auto& go = engine::Scene::Active().Create("voice");
  go.SetActive(false);
  auto& voice = go.AddComponent<engine::AudioSource>();
  voice.playOnAwake = true;
  go.SetActive(true);
  EXPECT_TRUE(voice.isPlaying());
  go.SetActive(false);
  voice.playOnAwake = false;
  go.SetActive(true);
  EXPECT_FALSE(voice.isPlaying());
}

TEST_F(Audio, SettingsGateSoundsAndMusicButNotTheCounter) {
  struct Case {
    bool soundOn, musicOn;
  };
  for (const Case c : {Case{true, true}, Case{false, true}, Case{true, false}, Case{false, false}}) {
    SCOPED_TRACE(testing::Message() << "sound " << c.soundOn << ", music " << c.musicOn);
    engine::Engine::Reset();
    Profile().SetSoundOn(c.soundOn);
    Profile().SetMusicOn(c.musicOn);
    AudioController& audio = Controller();

    audio.PlaySound(audio.heroAttack);
    EXPECT_EQ(audio.heroAttack->isPlaying(), c.soundOn);
    audio.PlayMusic(audio.bgMain);
    EXPECT_EQ(audio.bgMain->isPlaying(), c.musicOn);
    audio.PlaySound(audio.bgGaming);  // a gate is the setting of the call, not of the source
    EXPECT_EQ(audio.bgGaming->isPlaying(), c.soundOn);

    // The counters start and stop the count sound themselves; no setting and no music switch reach it.
    audio.coinCount->Play();
    audio.MuteAllMusic();
    EXPECT_TRUE(audio.coinCount->isPlaying());
    EXPECT_FALSE(audio.coinCount->mute());
  }
}

TEST_F(Audio, SoundRestartsFromItsBeginning) {
  AudioController& audio = Controller();
  audio.PlaySound(audio.heroAttack);
  Frames(20);
  ASSERT_GT(audio.heroAttack->time(), 0.3f);
  audio.PlaySound(audio.heroAttack);
  EXPECT_EQ(audio.heroAttack->time(), 0.0f);
  EXPECT_TRUE(audio.heroAttack->isPlaying());
}

TEST_F(Audio, ScreensSwitchTheMusicTrack) {
  AudioController& audio = Controller();
  audio.PlayGamingMusic();
  EXPECT_TRUE(audio.bgGaming->isPlaying());
  audio.PlayMainMusic();
  EXPECT_FALSE(audio.bgGaming->isPlaying());
  EXPECT_TRUE(audio.bgMain->isPlaying());

  // Music off: the screens stop the other track and start none.
  Profile().SetMusicOn(false);
  audio.PlayGamingMusic();
  EXPECT_FALSE(audio.bgMain->isPlaying());
  EXPECT_FALSE(audio.bgGaming->isPlaying());
}

TEST_F(Audio, UnMuteRestartsTheTrackThatFitsTheBattleStatus) {
  struct Case {
    GameController::STATUS status;
    bool mainFits;
  };
  for (const Case c : {Case{GameController::MAIN, true}, Case{GameController::INGAME, false},
                       Case{GameController::RETRY, false}}) {
    SCOPED_TRACE(c.status);
    engine::Engine::Reset();
    BattleStatus(c.status);
    AudioController& audio = Controller();
    engine::AudioSource& fits = c.mainFits ? *audio.bgMain : *audio.bgGaming;
    engine::AudioSource& other = c.mainFits ? *audio.bgGaming : *audio.bgMain;

    // Music was off when the screen opened, so nothing plays yet; switching it on starts the track.
    Profile().SetMusicOn(false);
    audio.PlayMainMusic();
    ASSERT_FALSE(fits.isPlaying());
    Profile().SetMusicOn(true);
    audio.UnMuteAllMusic();
    EXPECT_TRUE(fits.isPlaying());
    EXPECT_FALSE(other.isPlaying());

    // Switched off it runs on muted; switched on again it restarts from the beginning.
    Frames(30);
    audio.MuteAllMusic();
    EXPECT_TRUE(fits.mute());
    EXPECT_TRUE(other.mute());
    Frames(30);
    EXPECT_TRUE(fits.isPlaying());
    EXPECT_NEAR(fits.time(), 1.0f, 1e-3);
    audio.UnMuteAllMusic();
    EXPECT_FALSE(fits.mute());
    EXPECT_FALSE(other.mute());
    EXPECT_EQ(fits.time(), 0.0f);
    EXPECT_FALSE(other.isPlaying());
  }
}

}  // namespace
