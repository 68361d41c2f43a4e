// The busy indicator over the screens. After more than 3 s of real time it shows its exit button, also
// while the game is paused, so the player can always leave a wait that takes too long.
#pragma once
#include "screens/ScreenPanel.h"

namespace Kelvaran {

class ActivityIndicatorView : public ScreenPanel {
 public:
  static constexpr float EXIT_BUTTON_TIME = 3.0f;

  void Show();
  void Hide();
  bool Opened() const;

  // Seconds of real time since shown.
  float elapseTime = 0;
  // The button that closes the view; a click on it hides the view.
  engine::Ref<engine::GameObject> exitButton;

 protected:
  void Start() override;
  void Update() override;
};

}  // namespace Kelvaran
