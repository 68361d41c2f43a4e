/*
 * Hides the prompt before calling Retry, on its own game controller if set, otherwise on the
 * registered one.
 */
#include "screens/ClickToStartPanel.h"

#include "battle/GameController.h"
#include "game/RuntimeGameobject.h"

namespace Kelvaran {

void ClickToStartPanel::OnClick() {
  gameObject().SetActive(false);
  GameController* game = gameController ? gameController.get() : RuntimeGameobject::Instance().gameController.get();
  if (game) game->Retry();
}

}  // namespace Kelvaran
