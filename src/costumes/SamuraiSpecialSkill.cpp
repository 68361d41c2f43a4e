/*
 * Strikes both sides at about 1.12, 1.42, 1.67, 1.83 and 2.25 s, the gaps uneven, then hands the
 * battle back at about 3.08 s.
 */
#include "costumes/SamuraiSpecialSkill.h"

namespace Kelvaran {

engine::Routine SamuraiSpecialSkill::ProcessSkill() {
  co_await engine::Seconds(67.0f / 60);
  Hit(GameController::BOTH);
  co_await engine::Seconds(18.0f / 60);
  Hit(GameController::BOTH);
  co_await engine::Seconds(15.0f / 60);
  Hit(GameController::BOTH);
  co_await engine::Seconds(10.0f / 60);
  Hit(GameController::BOTH);
  co_await engine::Seconds(25.0f / 60);
  Hit(GameController::BOTH);
  Pause(2.5f);
  co_await engine::Seconds(50.0f / 60);
  End();
}

}  // namespace Kelvaran
