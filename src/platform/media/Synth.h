// Synth: turns a sound description (assets/audio/<clip>.sound.json, packed as "<clip>.sound") into
// 16-bit stereo PCM at 44100 Hz. A description is either an effect (oscillator layers placed in time) or
// a sequence (instruments playing note patterns at a tempo); assets/audio/README.md is the reference.
//
// Rendering is deterministic: noise comes from seeded generators, so the same description always gives
// the same bytes. A clip is levelled to its "level" (peak in dBFS), so it never clips; layer and
// instrument gains only set the balance inside the clip. A looping clip folds the tails that ring past
// its end back onto its start, so the loop point is seamless.
//
// Parse and Render touch no global state and may run on any thread.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct PcmClip {
  static constexpr int kSampleRate = 44100;
  static constexpr int kChannels = 2;

  std::vector<int16_t> samples;  // interleaved left, right
  bool loop = false;

  size_t frames() const { return samples.size() / kChannels; }
  double seconds() const { return static_cast<double>(frames()) / kSampleRate; }
};

struct PcmLevels {
  double peakDb = -999;  // dBFS of the largest sample, either channel
  double rmsDb = -999;   // dBFS of the mean power over both channels
};
PcmLevels MeasureLevels(const PcmClip& clip);

// A complete RIFF/WAVE file (PCM, 16-bit, stereo) holding the clip.
std::string EncodeWav(const PcmClip& clip);

struct SoundDescription;

class Synth {
 public:
  struct ParseResult {
    std::shared_ptr<const SoundDescription> sound;  // null on error
    std::string error;                              // names the file and the field
    explicit operator bool() const { return sound != nullptr; }
  };

  // Parses and validates a description; `name` is the file or asset name the errors quote.
  static ParseResult Parse(std::string_view jsonText, std::string_view name);
  static PcmClip Render(const SoundDescription& sound);
  // Seconds the rendered clip lasts, known without rendering.
  static double Length(const SoundDescription& sound);
  // Whether the clip repeats.
  static bool Loops(const SoundDescription& sound);
};

}  // namespace engine
