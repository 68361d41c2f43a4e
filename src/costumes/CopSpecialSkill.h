// Two thunderclaps that strike both sides.
#pragma once
#include "costumes/SpecialSkill.h"

namespace Kelvaran {

class CopSpecialSkill : public SpecialSkill {
 public:
  engine::Routine ProcessSkill() override;
  std::string_view Name() const override { return "CopSpecialSkill"; }
};

}  // namespace Kelvaran
