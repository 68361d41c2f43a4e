// Four palm strikes, right and left in turn.
#pragma once
#include "costumes/SpecialSkill.h"

namespace Kelvaran {

class MonkSpecialSkill : public SpecialSkill {
 public:
  engine::Routine ProcessSkill() override;
  std::string_view Name() const override { return "MonkSpecialSkill"; }
};

}  // namespace Kelvaran
