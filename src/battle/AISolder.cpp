/*
 * Runs the base class's attack, then plays the attackBySword sound.
 */
#include "battle/AISolder.h"

#include "services/AudioController.h"

namespace Kelvaran {

void AISolder::OnAttack() {
  AIBase::OnAttack();
  AudioController::Play(&AudioController::attackBySword);
}

}  // namespace Kelvaran
