// AnimatedComponent: the base of the components the animation step advances (Animator, Animation).
// It is registered with AnimationSystem exactly while it is active and enabled.
#pragma once
#include "platform/core/Component.h"

namespace engine {

class AnimatedComponent : public Component {
 public:
  // Called once per frame by AnimationSystem::Step while active and enabled.
  virtual void StepFrame() = 0;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  bool WantsUpdate() const override { return false; }
};

}  // namespace engine
