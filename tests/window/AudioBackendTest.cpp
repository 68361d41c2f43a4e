// The SDL_mixer audio backend on SDL's dummy audio driver: clips come from the pack, each sounding
// source holds its own channel and honours restart, stop, pause, mute, volume and loop; a missing clip
// stays silent; channels grow when all are busy; destroying a source stops it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/backend/sdl/SdlAudioBackend.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/media/AudioSource.h"
#include "platform/services/Application.h"

namespace {
using engine::AudioSource;

// Plays real clips through an SdlAudioBackend installed as the shared backend of AudioSource, then
// reads back through StateOf() which channel each source holds and how it sounds. Source() creates
// an object with a source in the active scene, and a channel of -1 means that the source is not
// sounding. Each test opens and closes its own backend.
class AudioBackend : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_AUDIODRIVER", "dummy", 1);  // no sound card on CI; the mixer runs all the same
    engine::Application::SetDataPath(std::string(ZORBLAST_BINARY_DIR) + "/bin/data");
    engine::Engine::Reset();
    ASSERT_TRUE(backend.Open());
    AudioSource::SetBackend(&backend);
  }
  void TearDown() override {
    // The reset comes first, so the scene's sources go while their backend is still attached and
    // open. The pointer is cleared before the backend closes, so AudioSource is not left with a
    // closed one.
    engine::Engine::Reset();
    AudioSource::SetBackend(nullptr);
    backend.Close();
  }
  static AudioSource& Source(const std::string& clip, bool loop = false) {
    auto& s = engine::Scene::Active().Create(clip).AddComponent<AudioSource>();
    s.clip = clip;
    s.loop = loop;
    return s;
  }
  engine::SdlAudioBackend backend;
};

TEST_F(AudioBackend, ASourcePlaysOnItsChannelAndFollowsItsControls) {
  EXPECT_FLOAT_EQ(backend.ClipLength("heroAttack"), 0.25f);
  AudioSource& music = Source("bgMain", true);
  music.volume = 0.5f;
  music.Play();
  const auto playing = backend.StateOf(music);
  ASSERT_GE(playing.channel, 0);
  // SDL_mixer volumes run from 0 to 128, so 0.5 becomes 64.
  EXPECT_EQ(playing.volume, 64);
  EXPECT_TRUE(playing.looping);
  EXPECT_NEAR(playing.seconds, 32.0, 1e-4);
  music.Pause();
  EXPECT_TRUE(backend.StateOf(music).paused);
  music.UnPause();
  EXPECT_FALSE(backend.StateOf(music).paused);
  music.SetMute(true);
  EXPECT_EQ(backend.StateOf(music).volume, 0);
  EXPECT_EQ(backend.StateOf(music).channel, playing.channel) << "a muted source plays on";
  music.SetMute(false);
  EXPECT_EQ(backend.StateOf(music).volume, 64);
  // Pausing first makes the restart prove two things: Play() keeps the channel already held, and
  // it clears the pause.
  music.Pause();
  music.Play();
  EXPECT_EQ(backend.StateOf(music).channel, playing.channel) << "a restart stays on its channel";
  EXPECT_FALSE(backend.StateOf(music).paused) << "and plays";
  music.Stop();
  EXPECT_EQ(backend.StateOf(music).channel, -1);
}

TEST_F(AudioBackend, EveryClipOfTheGameLoadsAtItsLength) {
  for (const char* clip : {"attackByArrow", "attackBySword", "birdArrearance", "bomb", "heroAttack", "heroRageAttack",
                           "heroAttackLv2", "heroAttackFail", "heroNoMercy", "heroDead", "bgMain", "bgGaming",
                           "dropCoin", "dropRubi", "button", "coinCount", "cameraShot", "buyCostume", "fanfare",
                           "upgrade", "voice_hero"}) {
    AudioSource& s = Source(clip);
    s.Play();
    const auto state = backend.StateOf(s);
    ASSERT_GE(state.channel, 0) << clip;
    // Compares the length of the playing sound with the one the backend reports by name, so no
    // clip length is written down here.
    EXPECT_NEAR(state.seconds, backend.ClipLength(clip), 1e-4) << clip;
    EXPECT_FALSE(state.looping) << clip;
  }
}

TEST_F(AudioBackend, AMissingClipIsSilentAndChannelsGrowWhenAllAreBusy) {
  AudioSource& missing = Source("noSuchClip");
  missing.Play();
  EXPECT_EQ(backend.StateOf(missing).channel, -1);
  EXPECT_FLOAT_EQ(backend.ClipLength("noSuchClip"), 0.0f);

  std::vector<AudioSource*> many;
  const int allocated = backend.channelCount();
  // Eight more than the channels allocated, so they cannot all fit without growth. The clips loop,
  // so none ends and frees its channel during the loop.
  for (int i = 0; i < allocated + 8; ++i) {
    many.push_back(&Source("coinCount", true));
    many.back()->Play();
  }
  std::vector<int> channels;
  for (const AudioSource* s : many) channels.push_back(backend.StateOf(*s).channel);
  std::sort(channels.begin(), channels.end());
  // After sorting, the front is the smallest, so this one check rules out -1 for every source.
  EXPECT_GE(channels.front(), 0);
  // On sorted values std::unique returns the end only when no two are equal.
  EXPECT_EQ(std::unique(channels.begin(), channels.end()), channels.end()) << "each on its own channel";
  EXPECT_GT(backend.channelCount(), allocated);

  AudioSource& first = *many.front();
  engine::Destroy(&first.gameObject());
  engine::Engine::Tick(1.0 / 60);
  AudioSource& next = Source("button");
  next.Play();
  // channels.front() is the lowest channel in use, so this also expects the first source to have
  // been given the lowest one.
  EXPECT_EQ(backend.StateOf(next).channel, channels.front()) << "the destroyed source's channel is free again";
}

}  // namespace
