// The backdrops of the arena, the mole jump's curve centres and the shake target.
//
// The shake tilts the backdrops about a level axis through this object, which draws them shorter toward
// the axis; at rest each backdrop only just fills the camera's picture. So each one carries mirrored
// copies of itself above and below (drawn only when tilted into view), as many as the strongest tilt
// needs to keep the picture covered.
#pragma once
#include <vector>

#include "battle/CameraShake.h"
#include "platform/core/Component.h"

namespace engine {
class Animator;
}

namespace Kelvaran {

class Background : public engine::Component {
 public:
  void ChangeRandomBackground();
  void PlayEnterShopAnimation();
  void PlayExitShopAnimation();
  void PlayEnterBattleAnimation();
  // Lays the mirrored copies for a tilt of up to reachDegrees: afterwards every backdrop, tilted that far
  // either way, covers the world rows frameBottom..frameTop. Start does it for the main camera.
  void Overscan(float frameBottom, float frameTop, float reachDegrees);

  // The largest tilt the battle's shakes reach, in degrees (the shake stops its drawn tilt there).
  static constexpr float SHAKE_REACH_DEGREES = CameraShake::MAX_TILT_DEGREES;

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
