// Flies in high and, in reach of the hero's strike, hovers for its wind-up, then dives straight at the
// hero at speed 10. It hurts through the hero's trigger contact with its "Enemy_eagle" body, which also
// stops it (stopMove).
#pragma once
#include "battle/AIBase.h"

namespace Kelvaran {

class AIEagle : public AIBase {
 public:
  static constexpr float DIVE_SPEED = 10.0f;
  // Game seconds it hovers before the dive. The dive itself is over too fast to answer, so the hover is
  // the time in which a strike takes it.
  static constexpr float DIVE_WINDUP = 0.3f;

  void OnAttack() override;
  // Stops a hover under way; a dive goes on.
  void CancelWindup() override;
  // The contact that hurts the hero puts its cue out (the hero stops the dive).
  void OnTriggerEnter2D(engine::Collider2D& other) override;
  bool Diving() const { return didAttack && hovered_ >= DIVE_WINDUP; }

  bool stopMove = false;

 protected:
  void Update() override;

 private:
  float hovered_ = 0;
};

}  // namespace Kelvaran
