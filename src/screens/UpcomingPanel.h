// The screen of a feature whose content is not in the game yet: its title, a line that says so and a
// close button. It opens and closes like the real screen will: over the main screen, or from the game
// over, and closing it shows again whichever of the two it was opened from.
#pragma once
#include "screens/BackButtonSupport.h"

namespace Kelvaran {

class UpcomingPanel : public BackButtonSupport {
 public:
  // Hides the main screen and shows this panel.
  void OpenFromMain();

  engine::Ref<engine::GameObject> mainPanel;
  engine::Ref<engine::GameObject> ingamePanel;
  // Active (in itself) while a run's game-over screen waits under the in-game panel.
  engine::Ref<engine::GameObject> gameoverPanel;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  bool WantsUpdate() const override { return false; }

 private:
  bool fromIngame_ = false;
};

}  // namespace Kelvaran
