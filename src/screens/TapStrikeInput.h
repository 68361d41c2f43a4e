// Turns the player's input into strikes while a run is shown: a press on the left or right half of the
// screen strikes that side unless a button took it; the arrow keys strike too.
#pragma once
#include "platform/core/Component.h"

namespace Kelvaran {

class Hero;

class TapStrikeInput : public engine::Component {
 public:
  engine::Ref<Hero> hero;

 protected:
  void Update() override;
};

}  // namespace Kelvaran
