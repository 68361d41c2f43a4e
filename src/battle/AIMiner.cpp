/*
 * Runs the base class's attack and adds the attackBySword sound.
 */
#include "battle/AIMiner.h"

#include "services/AudioController.h"

namespace Kelvaran {

void AIMiner::OnAttack() {
  AIBase::OnAttack();
  AudioController::Play(&AudioController::attackBySword);
}

}  // namespace Kelvaran
