/*
 * Stateless helpers over transforms and animators, plus an integer clamp. Each coordinate setter
 * reads the whole position, changes one part and writes it back.
 */
#include "battle/Extensions.h"

#include <vector>

#include "platform/anim/Animator.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"

namespace Kelvaran {

void Extensions::SetX(engine::Transform& transform, float x) {
  engine::Vector3 p = transform.position();
  p.x = x;
  transform.SetPosition(p);
}

void Extensions::SetY(engine::Transform& transform, float y) {
  engine::Vector3 p = transform.position();
  p.y = y;
  transform.SetPosition(p);
}

void Extensions::SetZ(engine::Transform& transform, float z) {
  engine::Vector3 p = transform.position();
  p.z = z;
  transform.SetPosition(p);
}

void Extensions::DestroyChildren(engine::Transform& root) {
  // The children are listed first, because detaching them changes the count and the indices that
  // the first loop walks.
  std::vector<engine::Transform*> children;
  for (int i = 0; i < root.childCount(); ++i) children.push_back(root.GetChild(i));
  for (engine::Transform* child : children) engine::Destroy(&child->gameObject());
  for (engine::Transform* child : children) child->SetParent(nullptr);
}

void Extensions::PlayDirect(engine::Animator& animator, std::string_view name) { animator.Play(name, 0.0f); }

// Both bounds are inclusive: Clamp(7, 0, 5) gives 5 and Clamp(5, 0, 5) leaves 5.
int Extensions::Clamp(int value, int min, int max) {
  if (value < min) return min;
  if (value > max) return max;
  return value;
}

}  // namespace Kelvaran
