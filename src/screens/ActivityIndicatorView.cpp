/*
 * Runs the busy indicator's own clock and its exit button. Show hides the button and restarts the
 * clock, so each wait gets the full delay before Update brings the button back.
 */
#include "screens/ActivityIndicatorView.h"

#include "platform/core/Time.h"
#include "platform/ui/Button.h"

namespace Kelvaran {

void ActivityIndicatorView::Start() {
  if (!exitButton) return;
  if (auto* button = exitButton->GetComponent<engine::ui::Button>())
    button->onClick.AddListener([self = engine::Ref<ActivityIndicatorView>(this)] {
      // The reference is tested because the click may come after the view was destroyed.
      if (self) self->Hide();
    });
}

void ActivityIndicatorView::Show() {
  if (exitButton) exitButton->SetActive(false);
  elapseTime = 0;
  gameObject().SetActive(true);
}

void ActivityIndicatorView::Hide() { gameObject().SetActive(false); }

bool ActivityIndicatorView::Opened() const { return gameObject().activeInHierarchy(); }

void ActivityIndicatorView::Update() {
  elapseTime += engine::Time::unscaledDeltaTime();
  if (elapseTime > EXIT_BUTTON_TIME && exitButton && !exitButton->activeSelf()) exitButton->SetActive(true);
}

}  // namespace Kelvaran
