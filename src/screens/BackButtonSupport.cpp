/*
 * Ties the back-key stack to enabling and disabling. BackAction only deactivates the object; the
 * disable that follows does the pop.
 */
#include "screens/BackButtonSupport.h"

#include "screens/BackButtonController.h"

namespace Kelvaran {

void BackButtonSupport::OnEnable() {
  ScreenPanel::OnEnable();
  BackButtonController::Instance().Push(this);
}

void BackButtonSupport::OnDisable() {
  ScreenPanel::OnDisable();
  BackButtonController::Instance().Pop();
}

void BackButtonSupport::BackAction() { gameObject().SetActive(false); }

}  // namespace Kelvaran
