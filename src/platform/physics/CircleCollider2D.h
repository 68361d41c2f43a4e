// A circle trigger body. Under a non-uniform scale the radius follows the larger of |x| and |y| scale.
#pragma once
#include "platform/physics/Collider2D.h"

namespace engine {

class CircleCollider2D final : public Collider2D {
 public:
  CircleCollider2D() : Collider2D(Shape::Circle) {}
  float radius = 0.5f;

 protected:
  Vector2 LocalHalfSize() const override { return {radius, radius}; }
};

}  // namespace engine
