// Shows the player which tap will hit: a ring under the nearest foe within the strike range on each side
// that the hero's strike there would kill (none during the skill, when a tap strikes nothing), and, when
// a tap's foe stands beyond the range, a short flick at that side's end of the range.
//
// Reads the hero's own target choice every frame, so the ring and the strike never disagree. The flicks
// are animated in game time. Registers in RuntimeGameobject.strikeMarker; the hero's strike calls
// ShowTooFar.
#pragma once
#include "platform/core/Component.h"
#include "platform/core/Scene.h"

namespace Kelvaran {

class StrikeMarker : public engine::Component {
 public:
  // The animator state of a flick.
  static constexpr const char* FLICK_STATE = "flick";

  engine::Ref<engine::GameObject> leftMark, rightMark;        // the rings
  engine::Ref<engine::GameObject> leftTooFar, rightTooFar;    // the flicks, at the ends of the range

  // A strike toward this side found its foe out of range.
  void ShowTooFar(bool left);
  // The foe under the ring of that side, or none.
  engine::GameObject* Marked(bool left) const { return (left ? leftTarget_ : rightTarget_).get(); }

 protected:
  void Awake() override;
  void Update() override;

 private:
  // Puts that side's ring under the hero's target there, if it is within the range.
  void Follow(bool left, engine::GameObject* target);

  engine::Ref<engine::GameObject> leftTarget_;
  engine::Ref<engine::GameObject> rightTarget_;
};

}  // namespace Kelvaran
