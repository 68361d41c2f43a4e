// Five moon-blade cuts that strike both sides.
#pragma once
#include "costumes/SpecialSkill.h"

namespace Kelvaran {

class SamuraiSpecialSkill : public SpecialSkill {
 public:
  engine::Routine ProcessSkill() override;
  std::string_view Name() const override { return "SamuraiSpecialSkill"; }
};

}  // namespace Kelvaran
