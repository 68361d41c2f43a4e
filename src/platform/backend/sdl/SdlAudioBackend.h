// The audible AudioBackend: SDL_mixer playing the clips engine::Synth renders from their packed
// descriptions ("<clip>.sound" in resources.pak, see assets/audio/README.md).
//
// Open reads and validates every packed description at once (a broken one is reported with its file and
// field and then plays silent) and starts rendering them on worker threads, longest first, so the music
// is ready by the time a scene asks for it. A clip asked for before its worker reached it is rendered on
// the spot; one that is being rendered is waited for. A clip without a description plays silent (reported
// once).
//
// Each source plays on its own mixer channel while it sounds; Play restarts it there. Looping is the
// source's loop flag, volume its volume (taken at each change), a muted source keeps playing at volume 0.
// More channels are allocated when every one is busy. Destroying a source stops its sound.
//
// Main thread only, like AudioSource. This header includes no SDL header.
#pragma once
#include <memory>
#include <string_view>

#include "platform/media/AudioSource.h"

namespace engine {

class SdlAudioBackend : public AudioBackend {
 public:
  SdlAudioBackend();
  ~SdlAudioBackend() override;
  SdlAudioBackend(const SdlAudioBackend&) = delete;
  SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;

  // Any thread, before Open: starts loading SDL_mixer on a worker, which Open then finds loaded (the
  // game does not link it, so that the loader's work for it is not done before main).
  static void PrefetchLibrary();
  // Opens the audio device (44100 Hz, 16-bit stereo) and starts preparing the clips. False, with the
  // reason on stderr, when there is no device or no SDL_mixer; the game then stays with the silent
  // default backend.
  bool Open();
  // Stops every sound and releases the device; waits for a render in progress. The destructor calls it.
  void Close();

  void OnAction(AudioSource& source, Action action) override;
  float ClipLength(std::string_view clip) override;
  void OnSourceDestroyed(AudioSource& source) override;

  // What the mixer is doing for a source (tests); channel -1 when it is not sounding.
  struct SourceState {
    int channel = -1;
    int volume = 0;  // 0 to 128
    bool paused = false;
    bool looping = false;
    double seconds = 0;  // of the clip on the channel
  };
  SourceState StateOf(const AudioSource& source) const;
  // Mixer channels allocated (tests).
  int channelCount() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
