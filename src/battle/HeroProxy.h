// Added to every avatar (and to the shield's animator object, by the scene wiring): forwards the
// animation events of that object to the hero registered in RuntimeGameobject.
#pragma once
#include "platform/core/Component.h"

namespace Kelvaran {

class HeroProxy : public engine::Component {
 public:
  void OnFastEndAttack();
  void OnEndAttack();
  void OnRageAttackHitPoint();
  // Also called by the costume skills when they end.
  void OnEndRageAttack();
  void OnStartRebirth();
  void OnMiddleRebirth() {}
  void OnEndRebirth();
  void OnInvincibilityAnimationEnd();
  void ModifyComeonDirection() {}
  void BigShakeCamera();

 protected:
  void Awake() override;
  bool WantsUpdate() const override { return false; }
};

}  // namespace Kelvaran
