// A punch to the left, a slam on both sides, a punch to the right.
#pragma once
#include "costumes/SpecialSkill.h"

namespace Kelvaran {

class WrestlerSpecialSkill : public SpecialSkill {
 public:
  engine::Routine ProcessSkill() override;
  std::string_view Name() const override { return "WrestlerSpecialSkill"; }
};

}  // namespace Kelvaran
