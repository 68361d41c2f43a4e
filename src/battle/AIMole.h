// Walks up and from its range jumps onto the hero along a curve through the backdrop's mole centre of
// its side. It hurts through the hero's trigger contact with its "Enemy_mole" body. The jump is its
// attack from the first frame, so the skill's start does not stop it.
#pragma once
#include "battle/AIBase.h"
#include "battle/BezierController.h"

namespace Kelvaran {

class AIMole : public AIBase {
 public:
  static constexpr float JUMP_TIME = 0.8f;

  void OnAttack() override;
  void OnDead() override;
  void OnTriggerEnter2D(engine::Collider2D& other) override;
  void CancelWindup() override {}

  BezierController bezierController;

 protected:
  void SetUp() override;
  void Update() override;
  // Thrown back off the hero: the jump ends.
  void KnockBack() override;
};

}  // namespace Kelvaran
