// The cue of one enemy, in one look for every kind: a mark above its head and a glint at the point its
// attack comes from, shown from the first frame a strike reaches the enemy until its attack has landed
// (or the enemy is gone), so for every kind it means the same: strike now. The cue's animator runs in game time, so a pause, a hit-stop or the skill's slow-down
// holds it exactly as they hold the attack it announces.
//
// Sits on the "cue" object inside the enemy's kind object; the object is hidden while no cue shows.
#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace Kelvaran {

class AttackCue : public engine::Component {
 public:
  // The animator state of a showing cue.
  static constexpr const char* WINDUP_STATE = "windup";

  // Starts showing; a cue already showing keeps its animation where it is.
  // The glint at the attack's source (on the weapon or the body); shown and hidden with the mark.
  engine::Ref<engine::GameObject> glint;

  void Show();
  void Hide();
  bool IsShowing() const { return showing_; }

 private:
  bool showing_ = false;
};

}  // namespace Kelvaran
