/*
 * Shows the upgrade panel in place of the main screen, and brings that screen back when the panel
 * is disabled.
 */
#include "progression/UpgradePanel.h"

#include "platform/core/GameObject.h"

namespace Kelvaran {

void UpgradePanel::OpenFromMain() {
  if (mainPanel) mainPanel->SetActive(false);
  gameObject().SetActive(true);
}

void UpgradePanel::OnDisable() {
  BackButtonSupport::OnDisable();
  // A panel being destroyed leaves the main screen as it is.
  if (isPendingDestroy()) return;
  if (mainPanel) mainPanel->SetActive(true);
}

}  // namespace Kelvaran
