#include "costumes/JangoSpecialSkill.h"

namespace Kelvaran {

engine::Routine JangoSpecialSkill::ProcessSkill() {
  co_await engine::Seconds(5.0f / 60);
  co_await engine::Seconds(33.0f / 60);
  // Six shots, left first, turning after each to face the side just cleared.
  constexpr float kGapsAfterShot[] = {10.0f / 60, 9.0f / 60, 9.0f / 60, 9.0f / 60, 9.0f / 60};
  bool left = true;
  for (int shot = 0; shot < 6; ++shot) {
    if (shot > 0) co_await engine::Seconds(kGapsAfterShot[shot - 1]);
    Hit(left ? GameController::LEFT : GameController::RIGHT);
    Face(left);
    left = !left;
  }
  Pause(1.5f);
  co_await engine::Seconds(30.0f / 60);
  End();
}

}  // namespace Kelvaran
