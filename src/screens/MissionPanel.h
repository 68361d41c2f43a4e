// The end-of-run mission screen. Until the missions are built it only leads on to the game-over panel.
#pragma once
#include "screens/ScreenPanel.h"

namespace Kelvaran {

class MissionPanel : public ScreenPanel {
 public:
  // Hides this screen and shows the game-over panel.
  void NextButtonAction();

 protected:
  bool WantsUpdate() const override { return false; }
};

}  // namespace Kelvaran
