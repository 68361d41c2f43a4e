/*
 * Notes at each opening where the player came from and shows that screen again on closing.
 */
#include "screens/UpcomingPanel.h"

namespace Kelvaran {

void UpcomingPanel::OpenFromMain() {
  if (mainPanel) mainPanel->SetActive(false);
  gameObject().SetActive(true);
}

void UpcomingPanel::OnEnable() {
  BackButtonSupport::OnEnable();
  // Read now, because the game-over panel may no longer be active when this one closes.
  fromIngame_ = gameoverPanel && gameoverPanel->activeSelf();
}

void UpcomingPanel::OnDisable() {
  BackButtonSupport::OnDisable();
  // During destruction no other screen may be opened.
  if (isPendingDestroy()) return;
  const auto& back = fromIngame_ ? ingamePanel : mainPanel;
  if (back) back->SetActive(true);
}

}  // namespace Kelvaran
