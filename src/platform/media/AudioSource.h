// AudioSource: plays one named clip on its object. The source keeps its own playback state (playing,
// paused, position on the real clock); a backend makes it audible. The default backend is silent: it
// records every change so headless runs and tests can see what played. Every change is also a trace
// event "sound" {source: clip, action}.
//
// Play restarts the clip from its beginning, also when it is playing. Audio runs in real time: the time
// scale and pauses of the game do not slow it. A non-looping clip stops by itself at the end of its
// length; a clip whose length is unknown (0) plays until stopped. Deactivating the object stops the
// source; with playOnAwake it starts again on each activation.
#pragma once
#include <cstddef>
#include <deque>
#include <string>
#include <string_view>

#include "platform/core/Component.h"

namespace engine {

class AudioSource;

class AudioBackend {
 public:
  enum class Action { Play, Stop, Pause, UnPause, Mute, UnMute };

  virtual ~AudioBackend() = default;
  // Called on the main thread after the source's state has changed.
  virtual void OnAction(AudioSource& source, Action action) = 0;
  // Length of a clip in seconds; 0 when the backend does not know it.
  virtual float ClipLength(std::string_view /*clip*/) { return 0.0f; }
  // The source is going away; drop anything that refers to it.
  virtual void OnSourceDestroyed(AudioSource& /*source*/) {}

  static const char* ActionName(Action action);
};

// The silent default: remembers the most recent changes.
class RecordingAudioBackend : public AudioBackend {
 public:
  struct Entry {
    std::string clip;
    std::string object;
    Action action;
  };
  static constexpr size_t kMaxEntries = 4096;  // a long headless run keeps only the latest

  void OnAction(AudioSource& source, Action action) override;
  const std::deque<Entry>& entries() const { return entries_; }
  void Clear() { entries_.clear(); }

 private:
  std::deque<Entry> entries_;
};

class AudioSource : public Component {
 public:
  ~AudioSource() override;

  // The clip by its asset name; empty plays nothing audible but still counts as playing.
  std::string clip;
  float volume = 1.0f;
  bool loop = false;
  bool playOnAwake = false;
  // Seconds; 0 asks the backend. A looping clip wraps its position at this length.
  float clipLength = 0.0f;

  void Play();
  void Stop();
  void Pause();
  void UnPause();
  bool mute() const { return mute_; }
  // A muted source keeps playing silently, so its position runs on.
  void SetMute(bool value);

  // Playing and not paused.
  bool isPlaying() const;
  // Seconds into the clip.
  float time() const;

  // Replaces the backend (nullptr restores the default). The caller keeps ownership and must restore
  // the default before destroying its backend.
  static void SetBackend(AudioBackend* backend);
  static AudioBackend& backend();
  static RecordingAudioBackend& DefaultBackend();

 protected:
  void OnEnable() override;
  void OnDisable() override;
  bool WantsUpdate() const override { return false; }

 private:
  enum class State { Stopped, Playing, Paused };
  float Length() const;
  // Position on the real clock, before ending or wrapping.
  double RawPosition() const;
  void Notify(AudioBackend::Action action);

  State state_ = State::Stopped;
  bool mute_ = false;
  double startedAt_ = 0;     // real time at which position 0 would have been
  double pausedAt_ = 0;      // position held while paused
};

}  // namespace engine
