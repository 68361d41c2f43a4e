// The animation step of the frame loop.
#pragma once

namespace engine {

class AnimationSystem {
 public:
  // Advances every active Animator and legacy Animation and raises the events they pass.
  static void Step();
};

}  // namespace engine
