/*
 * Ends the archer's own attack at the animation's hit point and launches an arrow from the
 * template in its place, passing on the side, kind and log text that the projectile needs to act
 * for the archer.
 */
#include "battle/AIArcher.h"

#include "battle/Hero.h"
#include "battle/Projectile.h"
#include "services/AudioController.h"

namespace Kelvaran {

void AIArcher::OnAttackHitPoint() {
  EnsureSetUp();
  // From here the arrow carries the glint.
  EndAttack();
  AudioController::Play(&AudioController::attackByArrow);
  // Without a template the attack is still spent and heard, but nothing flies.
  if (!arrowPrefebs) return;
  engine::GameObject& arrow = engine::Instantiate(*arrowPrefebs);
  arrowObject = &arrow;
  arrow.transform().SetLocalEulerAngles(engine::Vector3(0, 0, left ? -90.0f : 90.0f));
  if (centerGameobject) arrow.transform().SetPosition(centerGameobject->transform().position());
  Projectile* projectile = arrow.GetComponentInChildren<Projectile>();
  if (!projectile) return;
  projectile->SetProjetile(hero ? &hero->gameObject() : nullptr, ARROW_SPEED);
  projectile->emitSequenceLog = emitSequenceLog;
  projectile->kind = kind;
  projectile->bLeft = left;
}

}  // namespace Kelvaran
