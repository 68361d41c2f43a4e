// The backdrops of the arena, the mole jump's curve centres and the shake target.
#pragma once
#include <vector>

#include "platform/core/Component.h"

namespace engine {
class Animator;
}

namespace Kelvaran {

class CameraShake;

class Background : public engine::Component {
 public:
  void ChangeRandomBackground();
  void PlayEnterShopAnimation();
  void PlayExitShopAnimation();
  void PlayEnterBattleAnimation();

  std::vector<engine::Ref<engine::GameObject>> backgrounds;
  engine::Ref<engine::GameObject> leftMoleCenter;
  engine::Ref<engine::GameObject> rightMoleCenter;
  engine::Ref<CameraShake> backgroundShake;
  engine::Ref<engine::Animator> animator;  // plays "enter_shop", "exit_shop", "enter_battle"

 protected:
  void Awake() override;
  void Start() override;
  bool WantsUpdate() const override { return false; }
};

}  // namespace Kelvaran
