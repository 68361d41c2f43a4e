/*
 * Works out playback from a state and a point on the real clock, with no per-frame update. Play
 * and UnPause set the origin startedAt_, Pause and Stop set the held position pausedAt_, and the
 * queries read whichever of the two fits the state. Each change is stored first and then sent
 * through Notify to the current backend and the trace.
 */
#include "platform/media/AudioSource.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Trace.h"

namespace engine {
namespace {
// Shared by all sources; null selects the default recorder.
AudioBackend* g_backend = nullptr;

double Now() { return Time::realtimeSinceStartupAsDouble(); }
}  // namespace

const char* AudioBackend::ActionName(Action action) {
  switch (action) {
    case Action::Play: return "play";
    case Action::Stop: return "stop";
    case Action::Pause: return "pause";
    case Action::UnPause: return "unpause";
    case Action::Mute: return "mute";
    case Action::UnMute: return "unmute";
  }
  return "?";
}

void RecordingAudioBackend::OnAction(AudioSource& source, Action action) {
  if (entries_.size() >= kMaxEntries) entries_.pop_front();
  entries_.push_back({source.clip, source.gameObject().name(), action});
}

AudioSource::~AudioSource() { backend().OnSourceDestroyed(*this); }

void AudioSource::SetBackend(AudioBackend* backend) { g_backend = backend; }

AudioBackend& AudioSource::backend() { return g_backend ? *g_backend : DefaultBackend(); }

RecordingAudioBackend& AudioSource::DefaultBackend() {
  // Never freed: sources may be destroyed during static destruction at exit.
  static auto* recorder = new RecordingAudioBackend();
  return *recorder;
}

float AudioSource::Length() const { return clipLength > 0 ? clipLength : backend().ClipLength(clip); }

double AudioSource::RawPosition() const {
  switch (state_) {
    case State::Playing: return Now() - startedAt_;
    case State::Paused: return pausedAt_;
    case State::Stopped: break;
  }
  return pausedAt_;
}

// A one-shot that has run out keeps state_ at Playing; its end is found here by comparing clock
// and length.
bool AudioSource::isPlaying() const {
  if (state_ != State::Playing) return false;
  const float length = Length();
  return loop || length <= 0 || RawPosition() < length;
}

float AudioSource::time() const {
  if (state_ == State::Playing && !isPlaying()) return 0.0f;  // a one-shot that has ended
  const double raw = RawPosition();
  const float length = Length();
  // At raw position 5 a looping clip of length 2 reports 1.
  if (loop && length > 0) return static_cast<float>(std::fmod(raw, static_cast<double>(length)));
  return static_cast<float>(raw);
}

void AudioSource::Play() {
  state_ = State::Playing;
  startedAt_ = Now();
  pausedAt_ = 0;
  Notify(AudioBackend::Action::Play);
}

void AudioSource::Stop() {
  state_ = State::Stopped;
  pausedAt_ = 0;
  Notify(AudioBackend::Action::Stop);
}

void AudioSource::Pause() {
  // Also ignores a one-shot that has ended, so no position past the end is held.
  if (!isPlaying()) return;
  pausedAt_ = RawPosition();
  state_ = State::Paused;
  Notify(AudioBackend::Action::Pause);
}

void AudioSource::UnPause() {
  if (state_ != State::Paused) return;
  state_ = State::Playing;
  // Shifts the origin so the held position carries on: held at 3 and resumed at clock 100, it
  // becomes 97.
  startedAt_ = Now() - pausedAt_;
  Notify(AudioBackend::Action::UnPause);
}

void AudioSource::SetMute(bool value) {
  if (mute_ == value) return;
  mute_ = value;
  Notify(value ? AudioBackend::Action::Mute : AudioBackend::Action::UnMute);
}

void AudioSource::OnEnable() {
  if (playOnAwake) Play();
}

void AudioSource::OnDisable() {
  // Tests state_ rather than isPlaying(), so paused and run-out sources are stopped and reported
  // too.
  if (state_ != State::Stopped) Stop();
}

void AudioSource::Notify(AudioBackend::Action action) {
  backend().OnAction(*this, action);
  Trace::Event("sound", {{"source", clip}, {"action", AudioBackend::ActionName(action)}});
}

}  // namespace engine
