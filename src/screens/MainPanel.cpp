#include "screens/MainPanel.h"

#include "battle/Background.h"
#include "battle/GameController.h"
#include "battle/RuntimeGameobject.h"
#include "services/AudioController.h"

namespace Kelvaran {

void MainPanel::Awake() { RuntimeGameobject::Instance().mainPanel = this; }

void MainPanel::OnEnable() {
  if (AudioController* audio = RuntimeGameobject::Instance().audioController.get()) audio->PlayMainMusic();
}

void MainPanel::StartButtonAction() {
  auto& registry = RuntimeGameobject::Instance();
  gameObject().SetActive(false);
  if (registry.gameController) registry.gameController->StartGame();
  if (registry.background) registry.background->PlayEnterBattleAnimation();
}

}  // namespace Kelvaran
