#include "screens/MissionPanel.h"

#include "battle/GameController.h"
#include "game/RuntimeGameobject.h"
#include "screens/GameoverPanel.h"
#include "screens/InGamePanel.h"

namespace Kelvaran {

void MissionPanel::NextButtonAction() {
  gameObject().SetActive(false);
  auto& registry = RuntimeGameobject::Instance();
  InGamePanel* panel = registry.gameController ? registry.gameController->IngamePanel() : registry.ingamePanel.get();
  if (panel && panel->gameoverPanel) panel->gameoverPanel->Show();
}

}  // namespace Kelvaran
