// Tweens: timed changes of position, alpha and scale, alone or in sequences.
#pragma once

namespace engine {

class Tween {
 public:
  // Tween step of the frame loop.
  static void StepAll();
  static void KillAll();
};

}  // namespace engine
