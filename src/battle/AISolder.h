// A melee enemy: walks up, swings once (sound attackBySword) and hurts through its attack event.
#pragma once
#include "battle/AIBase.h"

namespace Kelvaran {

class AISolder : public AIBase {
 public:
  void OnAttack() override;
};

}  // namespace Kelvaran
