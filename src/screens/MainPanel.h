// The home screen. Its start control enters the battle: the battle-entry animation shows the in-game
// panel and switches the emitter on.
#pragma once
#include "platform/core/Component.h"

namespace Kelvaran {

class MainPanel : public engine::Component {
 public:
  void StartButtonAction();

 protected:
  void Awake() override;
  void OnEnable() override;
  bool WantsUpdate() const override { return false; }
};

}  // namespace Kelvaran
