// The exit prompt of the home screen: quit the game, or visit a sibling game's store page instead.
#pragma once
#include "screens/BackButtonSupport.h"

namespace Kelvaran {

class QuitPanel : public BackButtonSupport {
 public:
  // Asks the engine to stop after this frame, then reports the runs played since start.
  void QuitGame();
  void LinkOrvendel();
  // Opens Quabbit's store page.
  void LinkDrellwick();

 protected:
  bool WantsUpdate() const override { return false; }
};

}  // namespace Kelvaran
