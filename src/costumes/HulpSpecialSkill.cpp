/*
 * Strikes both sides once after about 1.33 s and ends 0.86 s later.
 */
#include "costumes/HulpSpecialSkill.h"

namespace Kelvaran {

engine::Routine HulpSpecialSkill::ProcessSkill() {
  co_await engine::Seconds(93.0f / 70);
  Hit(GameController::BOTH);
  Pause(2.5f);
  co_await engine::Seconds(60.0f / 70);
  End();
}

}  // namespace Kelvaran
