// The first run's tutorial, a copy of the bundle's "Panel - tutorial" template made by the in-game
// panel. The run waits under it (time scale 0); closing it, by its own button or the back key, records
// it as shown and lets the run go on at the battle's time scale (1 when no run is on screen).
#pragma once
#include "screens/BackButtonSupport.h"

namespace Kelvaran {

class TutorialPanel : public BackButtonSupport {
 public:
  void BackAction() override;
  // Stores did_show_tutorial and hides the panel.
  void CloseTutorial();

  static constexpr const char* TEMPLATE_NAME = "Panel - tutorial";

 protected:
  void OnEnable() override;
  void OnDisable() override;
  bool WantsUpdate() const override { return false; }
};

}  // namespace Kelvaran
