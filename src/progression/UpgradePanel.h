// The upgrade screen: one cell per track, over the main screen (which it hides while open).
#pragma once
#include "screens/BackButtonSupport.h"

namespace Kelvaran {

class UpgradeCell;

class UpgradePanel : public BackButtonSupport {
 public:
  // Hides the main screen and shows this panel.
  void OpenFromMain();

  engine::Ref<UpgradeCell> attackSpeedCell;
  engine::Ref<UpgradeCell> dexCell;
  engine::Ref<UpgradeCell> rageChargeCell;
  engine::Ref<engine::GameObject> mainPanel;

 protected:
  void OnDisable() override;
  bool WantsUpdate() const override { return false; }
};

}  // namespace Kelvaran
