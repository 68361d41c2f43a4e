// The animation step of the frame loop.
#pragma once
#include <cstddef>

namespace engine {

class AnimatedComponent;

class AnimationSystem {
 public:
  // Advances every active and enabled Animator and legacy Animation once, in creation order, and
  // raises the events they pass. Runs after Update and the routines.
  static void Step();
  // Components currently registered (active and enabled).
  static size_t RegisteredCount();

 private:
  friend class AnimatedComponent;
  static void Add(AnimatedComponent& c);
  static void Remove(AnimatedComponent& c);
};

}  // namespace engine
