// 2D trigger contacts.
//
// Physics2D::Step (once per frame, after the animators) finds the overlapping pairs among the colliders
// enabled on active objects that are not being destroyed (sort and sweep on x). A pair that overlaps now
// but did not at the previous step begins a contact: OnTriggerEnter2D(other) is called on every
// component of each of the two objects (first the object of the older collider, components in order,
// disabled ones included). Staying in contact repeats nothing; a pair that separates gets
// OnTriggerExit2D the same way, and touching again begins a new contact. Touching edges overlap.
// A collider that is disabled, deactivated or destroyed ends its contacts silently. Pairs on the same
// object are ignored, and at least one collider of a pair must be a trigger.
#pragma once
#include <vector>

#include "platform/core/Math.h"

namespace engine {

class Collider2D;

class Physics2D {
 public:
  static void Step();
  // Colliders (triggers or not) on active objects overlapping the circle now, in registration order.
  static std::vector<Collider2D*> OverlapCircleAll(Vector2 center, float radius);
  // Contacts that began and have not ended.
  static size_t ContactCount();

 private:
  friend class Collider2D;
  static void Add(Collider2D& c);
  static void Remove(Collider2D& c);
};

}  // namespace engine
