// Collider2D: the base of the 2D trigger bodies. Colliders take part in contact detection while they
// are enabled on an active object (Physics2D.h says when contacts begin and end).
#pragma once
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace engine {

// World-space axis-aligned bounds.
struct Bounds2D {
  float minX = 0, minY = 0, maxX = 0, maxY = 0;
};

class Collider2D : public Component {
 public:
  // A contact is reported when at least one of the two colliders is a trigger; this engine has no
  // solid bodies, so two non-trigger colliders never report anything.
  bool isTrigger = false;
  // Centre of the shape in the object's local space (scaled and rotated with it).
  Vector2 offset;

  enum class Shape { Box, Circle };
  Shape shape() const { return shape_; }

  // The shape in world space, from the transform as it is now.
  struct WorldShape {
    Shape shape;
    Vector2 center;
    Vector2 halfSize;  // box
    float radius;      // circle
    Bounds2D bounds;
  };
  WorldShape ComputeWorldShape() const;
  static bool Overlap(const WorldShape& a, const WorldShape& b);

 protected:
  explicit Collider2D(Shape shape) : shape_(shape) {}
  // Local half extents of a box or the local radius of a circle, before scale.
  virtual Vector2 LocalHalfSize() const = 0;

  void OnEnable() override;
  void OnDisable() override;
  bool WantsUpdate() const override { return false; }

 private:
  friend class Physics2D;
  Shape shape_;
  int registryIndex_ = -1;
};

}  // namespace engine
