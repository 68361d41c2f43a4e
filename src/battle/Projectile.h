// The archer's arrow: homes on a point 0.5 above its target's origin. Tagged "Arrow"; the hero's
// trigger contact hurts the hero and destroys it, the special skill destroys every arrow.
#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace Kelvaran {

class Projectile : public engine::Component {
 public:
  void SetProjetile(engine::GameObject* target, float speed);

  bool bMoving = false;
  engine::Ref<engine::GameObject> targetObject;
  std::string emitSequenceLog;
  // The enemy id of the archer that shot it; -1 when unknown.
  int kind = -1;
  float speed = 0;
  bool bLeft = true;
  engine::Vector3 offsetY;

 protected:
  void Start() override;
  void Update() override;
};

}  // namespace Kelvaran
