// Three prism bursts that strike both sides.
#pragma once
#include "costumes/SpecialSkill.h"

namespace Kelvaran {

class PowerrangerSpecialSkill : public SpecialSkill {
 public:
  engine::Routine ProcessSkill() override;
  void OnEndSkill() override {}
  std::string_view Name() const override { return "PowerrangerSpecialSkill"; }
};

}  // namespace Kelvaran
