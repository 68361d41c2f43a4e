// Flies in, and from its range dives straight at the hero at speed 10. It hurts through the hero's
// trigger contact with its "Enemy_eagle" body, which also stops it (stopMove).
#pragma once
#include "battle/AIBase.h"

namespace Kelvaran {

class AIEagle : public AIBase {
 public:
  static constexpr float DIVE_SPEED = 10.0f;

  void OnAttack() override;
  // The contact that hurts the hero puts its cue out (the hero stops the dive).
  void OnTriggerEnter2D(engine::Collider2D& other) override;

  bool stopMove = false;

 protected:
  void Update() override;
};

}  // namespace Kelvaran
