/*
 * Destroys the parent of whatever enters the trigger; a body without a parent is left alone.
 */
#include "battle/DesctroyCollider.h"

#include "platform/core/Scene.h"
#include "platform/physics/Collider2D.h"

namespace Kelvaran {

void DesctroyCollider::OnTriggerEnter2D(engine::Collider2D& other) {
  if (engine::Transform* parent = other.transform().parent()) engine::Destroy(&parent->gameObject());
}

}  // namespace Kelvaran
