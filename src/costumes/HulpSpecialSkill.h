// One ground smash that strikes both sides; its waits count seventieths.
#pragma once
#include "costumes/SpecialSkill.h"

namespace Kelvaran {

class HulpSpecialSkill : public SpecialSkill {
 public:
  engine::Routine ProcessSkill() override;
  std::string_view Name() const override { return "HulpSpecialSkill"; }
};

}  // namespace Kelvaran
