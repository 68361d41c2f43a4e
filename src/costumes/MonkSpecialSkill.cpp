/*
 * Strikes right, left, right, left at 0.5, 0.92, 1.25 and 1.8 s, then hands the battle back at
 * 3.25 s.
 */
#include "costumes/MonkSpecialSkill.h"

namespace Kelvaran {

engine::Routine MonkSpecialSkill::ProcessSkill() {
  co_await engine::Seconds(30.0f / 60);
  Hit(GameController::RIGHT);
  co_await engine::Seconds(25.0f / 60);
  Hit(GameController::LEFT);
  co_await engine::Seconds(20.0f / 60);
  Hit(GameController::RIGHT);
  co_await engine::Seconds(33.0f / 60);
  Hit(GameController::LEFT);
  Pause(2.5f);
  co_await engine::Seconds(87.0f / 60);
  End();
}

}  // namespace Kelvaran
