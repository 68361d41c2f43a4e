/*
 * Runs the skill as one timed coroutine: the strikes come after 28/60 s and 56/60 s of waiting,
 * and End after 108/60 = 1.8 s in all.
 */
#include "costumes/CopSpecialSkill.h"

namespace Kelvaran {

engine::Routine CopSpecialSkill::ProcessSkill() {
  co_await engine::Seconds(28.0f / 60);
  Hit(GameController::BOTH);
  co_await engine::Seconds(28.0f / 60);
  Hit(GameController::BOTH);
  Pause(2.5f);
  co_await engine::Seconds(52.0f / 60);
  End();
}

}  // namespace Kelvaran
