/*
 * Strikes left, both sides and right at about 0.83, 1.25 and 1.58 s, then hands the battle back at
 * 2.25 s.
 */
#include "costumes/WrestlerSpecialSkill.h"

namespace Kelvaran {

engine::Routine WrestlerSpecialSkill::ProcessSkill() {
  co_await engine::Seconds(50.0f / 60);
  Hit(GameController::LEFT);
  co_await engine::Seconds(25.0f / 60);
  Hit(GameController::BOTH);
  co_await engine::Seconds(20.0f / 60);
  Hit(GameController::RIGHT);
  Pause(2.5f);
  co_await engine::Seconds(40.0f / 60);
  End();
}

}  // namespace Kelvaran
