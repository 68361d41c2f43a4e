// Six alternating shots, turning to face the side each one has just cleared.
#pragma once
#include "costumes/SpecialSkill.h"

namespace Kelvaran {

class JangoSpecialSkill : public SpecialSkill {
 public:
  engine::Routine ProcessSkill() override;
  void OnEndSkill() override {}
  std::string_view Name() const override { return "JangoSpecialSkill"; }
};

}  // namespace Kelvaran
