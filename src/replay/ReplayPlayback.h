// Plays a Replay in the real game scene: starts its run the way it was started, seeds it with the
// replay's seed, and gives the battle the recorded strikes, skill presses and second chance at their
// frames instead of the player's input. The run's end gives the score it reached.
#pragma once
#include <cstddef>
#include <optional>

#include "data/Singleton.h"
#include "replay/Replay.h"

namespace Kelvaran {

class ReplayPlayback : public Singleton<ReplayPlayback> {
 public:
  // Frames a replayed run may go on past its recorded end before it is called over.
  static constexpr uint32_t kOverrunFrames = 600;
  // Frames the home screen shows before the replay presses START.
  static constexpr int kHomeSettleFrames = 30;

  void Start(const Replay& replay);
  void Stop();
  bool Active() const { return replay_.has_value(); }
  const Replay& replay() const { return *replay_; }

  // Before each frame, from ReplayRecorder::BeforeFrame: starts the run once the home
  // screen shows and hands the battle this frame's skill presses and second chance.
  void BeforeFrame();
  // The strikes due by this frame, in order; call fn(left) for each.
  template <typename Fn>
  void TakeStrikes(Fn fn) {
    if (!replay_) return;
    const uint32_t frame = Due();
    while (nextStrike_ < replay_->strikes.size() && replay_->strikes[nextStrike_].frame <= frame)
      fn(replay_->strikes[nextStrike_++].left);
  }

  // The steps of 1/60 s this frame advances the game by (after BeforeFrame): the recorded run's.
  int StepsOfThisFrame();

  // The run is over (game over, or past its recorded end): the score it reached.
  void Finish(int score);
  bool finished() const { return finishedScore_.has_value(); }
  int score() const { return finishedScore_.value_or(0); }
  // The replayed run reached the recorded score and ended at the recorded frame: a file whose input or
  // length was edited plays to another end.
  bool matched() const;
  // Whether the replayed run has started.
  bool started() const { return started_; }

 private:
  friend class Singleton<ReplayPlayback>;
  ReplayPlayback() = default;
  uint32_t Due() const;

  std::optional<Replay> replay_;
  bool started_ = false;
  int homeFrames_ = 0;
  size_t nextStrike_ = 0, nextSkill_ = 0, nextSteps_ = 0;
  bool startFrame_ = false;  // this frame starts the run
  bool secondChanceGiven_ = false;
  std::optional<int> finishedScore_;
  uint32_t finishedFrame_ = 0;
};

}  // namespace Kelvaran
