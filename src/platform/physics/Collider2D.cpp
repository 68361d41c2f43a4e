/*
 * Turns a collider and its transform into a world-space shape with axis-aligned bounds, and tests
 * two such shapes for overlap. Enabling and disabling the component adds it to and removes it from
 * Physics2D.
 */
#include "platform/physics/Collider2D.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Transform.h"
#include "platform/physics/Physics2D.h"

namespace engine {

void Collider2D::OnEnable() { Physics2D::Add(*this); }
void Collider2D::OnDisable() { Physics2D::Remove(*this); }

Collider2D::WorldShape Collider2D::ComputeWorldShape() const {
  const Transform& t = transform();
  WorldShape w{};
  w.shape = shape_;
  w.center = t.TransformPoint(offset);
  const Vector3 scale = t.lossyScale();
  const Vector2 local = LocalHalfSize();
  Vector2 half;
  if (shape_ == Shape::Circle) {
    w.radius = local.x * std::max(std::fabs(scale.x), std::fabs(scale.y));
    half = {w.radius, w.radius};
  } else {
    w.halfSize = {local.x * std::fabs(scale.x), local.y * std::fabs(scale.y)};
    const Quaternion q = t.rotation();
    const Vector3 axis = q * Vector3::right();
    const float c = std::fabs(axis.x), s = std::fabs(axis.y);
    // Bounds of the turned box: half size (2, 1) at 90 degrees has c = 0 and s = 1, giving (1, 2).
    // Absolute values suffice because the box is symmetric about its centre.
    w.halfSize = {c * w.halfSize.x + s * w.halfSize.y, s * w.halfSize.x + c * w.halfSize.y};
    half = w.halfSize;
  }
  w.bounds = {w.center.x - half.x, w.center.y - half.y, w.center.x + half.x, w.center.y + half.y};
  return w;
}

bool Collider2D::Overlap(const WorldShape& a, const WorldShape& b) {
  // Strict comparisons, so shapes that only touch go on to the tests below.
  if (a.bounds.maxX < b.bounds.minX || b.bounds.maxX < a.bounds.minX || a.bounds.maxY < b.bounds.minY ||
      b.bounds.maxY < a.bounds.minY)
    return false;
  // A box equals its bounds, so the test above has already decided.
  if (a.shape == Shape::Box && b.shape == Shape::Box) return true;
  if (a.shape == Shape::Circle && b.shape == Shape::Circle) {
    const float r = a.radius + b.radius;
    return (a.center - b.center).sqrMagnitude() <= r * r;
  }
  const WorldShape& box = a.shape == Shape::Box ? a : b;
  const WorldShape& circle = a.shape == Shape::Box ? b : a;
  // A circle centre inside the box clamps to itself, giving distance 0 and an overlap.
  const Vector2 nearest{Mathf::Clamp(circle.center.x, box.bounds.minX, box.bounds.maxX),
                        Mathf::Clamp(circle.center.y, box.bounds.minY, box.bounds.maxY)};
  return (circle.center - nearest).sqrMagnitude() <= circle.radius * circle.radius;
}

}  // namespace engine
