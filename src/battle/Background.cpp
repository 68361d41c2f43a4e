#include "battle/Background.h"

#include "battle/BattleScreens.h"
#include "battle/GameController.h"
#include "game/RuntimeGameobject.h"
#include "platform/anim/Animator.h"
#include "platform/core/Random.h"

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
  if (BattleScreens* screens = GameController::Screens()) screens->ShowIngamePanel();
}

}  // namespace Kelvaran
