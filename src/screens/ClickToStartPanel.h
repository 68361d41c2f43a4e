// The full-screen prompt after a bought retry: the run resumes at the player's tap, not at once.
#pragma once
#include "screens/ScreenPanel.h"

namespace Kelvaran {

class GameController;

class ClickToStartPanel : public ScreenPanel {
 public:
  // The tap (a full-screen button's click): hides the prompt and resumes the run.
  void OnClick();

  engine::Ref<GameController> gameController;

 protected:
  bool WantsUpdate() const override { return false; }
};

}  // namespace Kelvaran
