// Removes a finished effect when its animation says so.
#pragma once
#include "platform/core/Component.h"

namespace Kelvaran {

class AnimationEndDestroyer : public engine::Component {
 public:
  void Destroy();
  void DestroyParent();

 protected:
  void Awake() override;
  bool WantsUpdate() const override { return false; }
};

}  // namespace Kelvaran
