// The game's clock in a window: each frame advances it by a whole number of 1/60 s steps, the steps the
// real time since the last frame rounds to (the rest carried over). A headless frame is one step, so a run
// played in the window plays again headless frame for frame once its few frames of other than one step
// are known (the replay keeps them).
#pragma once

namespace app {

class FrameClock {
 public:
  static constexpr double kStep = 1.0 / 60.0;
  // A longer stall (the window hidden, a debugger) counts as this many steps; the rest is dropped.
  static constexpr int kMaxSteps = 600;

  // The steps a frame after realDelta seconds advances the game by.
  int Steps(double realDelta);

 private:
  double carried_ = 0;  // real time not yet given to the game, within half a step
};

}  // namespace app
