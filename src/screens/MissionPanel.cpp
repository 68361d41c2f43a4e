#include "screens/MissionPanel.h"

#include "battle/GameController.h"
#include "game/RuntimeGameobject.h"
#include "screens/GameoverPanel.h"
#include "screens/InGamePanel.h"

namespace Kelvaran {

void MissionPanel::NextButtonAction() {
  gameObject().SetActive(false);
  InGamePanel* panel = InGamePanel::Current();
  if (panel && panel->gameoverPanel) panel->gameoverPanel->Show();
}

}  // namespace Kelvaran
