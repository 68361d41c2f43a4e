// An axis-aligned box trigger body. Rotation does not turn the box: it uses the axis-aligned bounds of
// the rotated rectangle, exact at multiples of 90 degrees (the arrows) and slightly generous between.
#pragma once
#include "platform/physics/Collider2D.h"

namespace engine {

class BoxCollider2D final : public Collider2D {
 public:
  BoxCollider2D() : Collider2D(Shape::Box) {}
  // Full width and height in local units, before scale.
  Vector2 size{1, 1};

 protected:
  Vector2 LocalHalfSize() const override { return size * 0.5f; }
};

}  // namespace engine
