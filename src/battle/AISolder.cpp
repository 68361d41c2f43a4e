/*
 * Plays attackBySword on top of the base class's attack handling.
 */
#include "battle/AISolder.h"

namespace Kelvaran {

void AISolder::OnAttack() {
  AIBase::OnAttack();
  PlaySound(&AudioController::attackBySword);
}

}  // namespace Kelvaran
