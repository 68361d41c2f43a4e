#include "battle/Background.h"

#include "battle/GameController.h"
#include "game/RuntimeGameobject.h"
#include "platform/anim/Animator.h"
#include "platform/core/Random.h"
#include "screens/InGamePanel.h"

namespace Kelvaran {

void Background::Awake() { RuntimeGameobject::Instance().background = this; }

void Background::Start() { ChangeRandomBackground(); }

void Background::ChangeRandomBackground() {
  for (auto& backdrop : backgrounds)
    if (backdrop) backdrop->SetActive(false);
  if (backgrounds.empty()) return;
  const int pick = engine::Random::Range(0, static_cast<int>(backgrounds.size()));
  if (auto& backdrop = backgrounds[static_cast<size_t>(pick)]) backdrop->SetActive(true);
}

void Background::PlayEnterShopAnimation() {
  if (animator) animator->Play("enter_shop");
}

void Background::PlayExitShopAnimation() {
  if (animator) animator->Play("exit_shop");
}

void Background::PlayEnterBattleAnimation() {
  if (animator) animator->Play("enter_battle");
  // A panel that starts hidden has not registered yet; the battle controller reaches it through the screens.
  auto& registry = RuntimeGameobject::Instance();
  InGamePanel* panel = registry.gameController ? registry.gameController->IngamePanel() : registry.ingamePanel.get();
  if (panel) panel->gameObject().SetActive(true);
}

}  // namespace Kelvaran
