/*
 * Adds the attackBySword sound to the base class's attack handling.
 */
#include "battle/AIMiner.h"

namespace Kelvaran {

void AIMiner::OnAttack() {
  AIBase::OnAttack();
  PlaySound(&AudioController::attackBySword);
}

}  // namespace Kelvaran
