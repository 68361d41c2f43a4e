// Records every run as a Replay: the battle tells it when a run starts, takes its second chance and
// ends; the run's screens tell it of each strike and skill press. Frames are counted only while the
// battle's time moves, so a pause or the tutorial leaves no trace in the file; an input given while time
// stands still is counted at the next moving frame, where it takes effect.
//
// While a replay plays (ReplayPlayback), nothing is recorded and a run's seed is the replay's.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "data/Singleton.h"
#include "replay/Replay.h"

namespace Kelvaran {

class ReplayRecorder : public Singleton<ReplayRecorder> {
 public:
  // The frame loop, before each frame that advances the game by steps of 1/60 s: counts the frame when
  // the battle's time moves in it, then lets a replay being played give its input
  // (ReplayPlayback::BeforeFrame).
  void BeforeFrame(int steps);

  // A run starts (from home, or again without going home): the game's generator is seeded for it.
  void BeginRun(bool restart);
  void Strike(bool left);
  void SkillPress();
  void SecondChanceTaken();
  void SecondChanceDeclined();
  // The run is over with this score: its replay goes into the data folder (ReplayFolder).
  void EndRun(int score);

  bool Recording() const { return recording_; }
  bool Running() const { return running_; }
  // The run frame an input given now belongs to.
  uint32_t InputFrame() const;
  uint32_t RunFrame() const { return runFrame_; }
  const Replay& Current() const { return current_; }

 private:
  friend class Singleton<ReplayRecorder>;
  ReplayRecorder() = default;
  void Push(std::vector<uint32_t>& list);

  bool running_ = false;    // a run is under way (recorded or played back)
  bool recording_ = false;  // and it is recorded
  bool moving_ = false;     // the battle's time moves in this frame
  int steps_ = 1;           // this frame's steps
  uint32_t runFrame_ = 0;
  Replay current_;
  std::string wavePattern_;  // the one the run is played with
};

}  // namespace Kelvaran
