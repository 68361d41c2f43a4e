// Walks up to its range and fires one arrow at the hero instead of hitting it; the arrow hurts.
#pragma once
#include "battle/AIBase.h"
#include "platform/core/Scene.h"

namespace Kelvaran {

class AIArcher : public AIBase {
 public:
  static constexpr float ARROW_SPEED = 20.0f;

  // Fires the arrow. Unlike the base it neither checks for dying nor counts as a landed attack.
  void OnAttackHitPoint() override;

  const engine::Template* arrowPrefebs = nullptr;
  engine::Ref<engine::GameObject> centerGameobject;  // launch point
  engine::Ref<engine::GameObject> arrowObject;       // the last arrow fired
};

}  // namespace Kelvaran
