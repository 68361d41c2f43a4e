#include "costumes/JangoSpecialSkill.h"

namespace Kelvaran {

engine::Routine JangoSpecialSkill::ProcessSkill() {
  co_await engine::Seconds(5.0f / 60);
  co_await engine::Seconds(33.0f / 60);
  Hit(GameController::LEFT);
  Face(true);
  co_await engine::Seconds(10.0f / 60);
  Hit(GameController::RIGHT);
  Face(false);
  co_await engine::Seconds(9.0f / 60);
  Hit(GameController::LEFT);
  Face(true);
  co_await engine::Seconds(9.0f / 60);
  Hit(GameController::RIGHT);
  Face(false);
  co_await engine::Seconds(9.0f / 60);
  Hit(GameController::LEFT);
  Face(true);
  co_await engine::Seconds(9.0f / 60);
  Hit(GameController::RIGHT);
  Face(false);
  Pause(1.5f);
  co_await engine::Seconds(30.0f / 60);
  End();
}

}  // namespace Kelvaran
