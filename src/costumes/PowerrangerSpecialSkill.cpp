/*
 * Strikes both sides at about 0.92, 1.42 and 1.92 s, then hands the battle back at 2.5 s.
 */
#include "costumes/PowerrangerSpecialSkill.h"

namespace Kelvaran {

engine::Routine PowerrangerSpecialSkill::ProcessSkill() {
  co_await engine::Seconds(55.0f / 60);
  Hit(GameController::BOTH);
  co_await engine::Seconds(30.0f / 60);
  Hit(GameController::BOTH);
  co_await engine::Seconds(30.0f / 60);
  Hit(GameController::BOTH);
  Pause(1.5f);
  co_await engine::Seconds(35.0f / 60);
  End();
}

}  // namespace Kelvaran
