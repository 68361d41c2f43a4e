// Receives animation events of scenery: the battle entry that switches the emitter on, and removals.
#pragma once
#include "platform/core/Component.h"

namespace Kelvaran {

class AnimatorEventHandler : public engine::Component {
 public:
  void ActivateEmitController();
  void DestroyParent();
  void Destroy();
  void InActiveParent();

 protected:
  void Awake() override;  // registers the event handlers by name
  bool WantsUpdate() const override { return false; }
};

}  // namespace Kelvaran
