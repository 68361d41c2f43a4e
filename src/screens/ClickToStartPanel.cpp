/*
 * Hides the prompt, then asks the game controller, if set, to retry.
 */
#include "screens/ClickToStartPanel.h"

#include "battle/GameController.h"

namespace Kelvaran {

void ClickToStartPanel::OnClick() {
  gameObject().SetActive(false);
  if (gameController) gameController->Retry();
}

}  // namespace Kelvaran
