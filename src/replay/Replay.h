// What decides one run, kept so the run can be played again: the data it ran on, its seed, the hero it
// was played with, the input by frame and the score it reached.
//
// The file is text, one field a line in a fixed order; the frame lists hold the gaps between entries,
// so a minute of play is a few hundred bytes:
//
//   zorblast-replay 1
//   data 3f9a0c1e7b2d4a65      hash of the packed tables, layouts and wave pattern (DataVersion())
//   seed 1234567               the run's seed of the game's generator
//   costume 2
//   upgrades 0 3 1 0           a level per upgrade type, in the types' order
//   start 0                    0: started from home, 1: started again after a game over
//   rage 0 0                   the rage carried into the run (the float's bits), 1 if the costume's skill
//                              was fired before (the run then starts without a free charge)
//   strikes 31l 12r 0l ...     strikes in order, each a gap of frames (the first from frame 0) and a side
//   skill 900 ...              frames of skill presses, as gaps
//   steps 1204x2 3000x0        the frames that advanced the game by other than one 1/60 s step (a window's
//                              stall or drift), as gaps and steps
//   retry 1 2411               the second chance: 0 none offered, 1 taken, 2 declined; the frame of the choice
//   frames 3605                frames the run lasted
//   score 412
//
// Decode checks every field: known version, counts within bounds, frames never going back and never
// past the run's end. Its error names the field.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Kelvaran {

class Replay {
 public:
  static constexpr int kFormat = 1;
  // A run longer than an hour at 60 frames a second is not played by a person.
  static constexpr uint32_t kMaxFrames = 60u * 60u * 60u;
  static constexpr size_t kMaxInputs = 20000;  // per list
  static constexpr size_t kMaxBytes = 256 * 1024;
  static constexpr int kMaxUpgradeLevel = 1000;

  enum class SecondChance : int { kNone = 0, kTaken = 1, kDeclined = 2 };

  int format = kFormat;
  std::string dataVersion;  // 16 lowercase hex digits
  uint64_t seed = 0;
  int costume = 0;
  std::vector<int> upgrades;
  struct Strike {
    uint32_t frame = 0;
    bool left = false;
    bool operator==(const Strike&) const = default;
  };
  bool restart = false;
  uint32_t carriedRageBits = 0;  // the bits of the float, so the value comes back exactly
  bool skillFiredBefore = false;
  // Frames since the run's start, never decreasing.
  std::vector<Strike> strikes;
  std::vector<uint32_t> skill;
  struct Steps {
    uint32_t frame = 0;
    int steps = 1;
    bool operator==(const Steps&) const = default;
  };
  static constexpr int kMaxSteps = 600;
  std::vector<Steps> steps;  // frames strictly increasing; every frame not listed is one step
  SecondChance secondChance = SecondChance::kNone;
  uint32_t secondChanceFrame = 0;
  uint32_t frames = 0;
  int score = 0;

  std::string Encode() const;
  // False with error naming the field ("replay field 'left': ...") when text is not a valid replay.
  static bool Decode(std::string_view text, Replay& out, std::string& error);

  // The hash of the data a run depends on: the packed tables, layouts and animation clips (read once
  // per process) and the wave pattern it was played with (the packed one, or the configuration's); 16
  // hex digits.
  static std::string DataVersion(std::string_view wavePattern);

  bool operator==(const Replay&) const = default;
};

}  // namespace Kelvaran
