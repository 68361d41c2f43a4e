#include "battle/Projectile.h"

#include "platform/core/Time.h"
#include "platform/core/Transform.h"

namespace Kelvaran {

void Projectile::Start() { offsetY = engine::Vector3(0, 0.5f, 0); }

void Projectile::SetProjetile(engine::GameObject* target, float theSpeed) {
  targetObject = target;
  speed = theSpeed;
  bMoving = true;
}

void Projectile::Update() {
  // A target gone (scene change) leaves the arrow where it is until it is cleared away.
  if (!bMoving || !targetObject) return;
  const engine::Vector3 aim = targetObject->transform().position() + offsetY;
  const engine::Vector3 direction = (aim - transform().position()).normalized();
  transform().Translate(direction * (speed * engine::Time::deltaTime()));
}

}  // namespace Kelvaran
