/*
 * Converts between local and world space by recursing up the parent chain, and edits the parent
 * and child links. Nothing is cached: world values are worked out from the local ones at each
 * call, so moving a parent moves its descendants without notifying them. SetParent may also move
 * the object to another scene and change its activity through World.
 */
#include "platform/core/Transform.h"

#include <algorithm>

#include "platform/core/Debug.h"
#include "platform/core/World.h"

namespace engine {
namespace {
// An axis scaled to zero has no inverse; 0 keeps infinities and NaN out of the stored values.
float SafeDiv(float a, float b) { return b == 0.0f ? 0.0f : a / b; }
}  // namespace

Vector3 Transform::TransformPoint(Vector3 local) const {
  const Vector3 v = localRotation_ * Vector3::Scale(localScale_, local) + localPosition_;
  return parent_ ? parent_->TransformPoint(v) : v;
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
  // Undoes TransformPoint in reverse, outermost parent first, then position, rotation and scale.
  // Unrotated at position 10 with scale 2, local 3 maps to 16, and (16 - 10) / 2 gives 3 back.
  const Vector3 p = parent_ ? parent_->InverseTransformPoint(world) : world;
  const Vector3 d = localRotation_.Inverse() * (p - localPosition_);
  return {SafeDiv(d.x, localScale_.x), SafeDiv(d.y, localScale_.y), SafeDiv(d.z, localScale_.z)};
}

Vector3 Transform::position() const { return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_; }

void Transform::SetPosition(Vector3 world) {
  localPosition_ = parent_ ? parent_->InverseTransformPoint(world) : world;
}

Quaternion Transform::rotation() const { return parent_ ? parent_->rotation() * localRotation_ : localRotation_; }

void Transform::SetRotation(Quaternion world) {
  localRotation_ = (parent_ ? parent_->rotation().Inverse() * world : world).normalized();
}

Vector3 Transform::lossyScale() const {
  return parent_ ? Vector3::Scale(parent_->lossyScale(), localScale_) : localScale_;
}

Transform& Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return *t;
}

bool Transform::IsChildOf(const Transform& other) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == &other) return true;
  return false;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_) return;
  // A cycle would make root() and the recursions endless. IsChildOf counts the transform itself,
  // so self-parenting is refused too.
  if (parent && parent->IsChildOf(*this)) {
    Debug::LogError("cannot parent '" + gameObject().name() + "' under its own descendant");
    return;
  }
  // Read before relinking, since these values depend on the old parent chain.
  const Vector3 wp = position();
  const Quaternion wr = rotation();
  const Vector3 ws = lossyScale();
  const bool wasActive = gameObject().activeInHierarchy();

  if (parent_) std::erase(parent_->children_, this);
  parent_ = parent;
  if (parent_) {
    parent_->children_.push_back(this);
    if (&parent_->gameObject().scene() != &gameObject().scene())
      World::Get().MoveToScene(gameObject(), parent_->gameObject().scene());
  }
  if (worldPositionStays) {
    SetPosition(wp);
    SetRotation(wr);
    // A world scale of 6 under a parent of scale 2 becomes a local scale of 3.
    const Vector3 ps = parent_ ? parent_->lossyScale() : Vector3::one();
    localScale_ = {SafeDiv(ws.x, ps.x), SafeDiv(ws.y, ps.y), SafeDiv(ws.z, ps.z)};
  }
  const bool nowActive = gameObject().activeInHierarchy();
  if (wasActive != nowActive) World::Get().ActivationChanged(gameObject(), nowActive);
}

Transform* Transform::Find(std::string_view path) const {
  const Transform* cur = this;
  while (!path.empty()) {
    const size_t slash = path.find('/');
    const std::string_view name = path.substr(0, slash);
    const Transform* next = nullptr;
    // The first child of that name wins, and later namesakes are not tried if the rest of the path
    // fails below it.
    for (Transform* c : cur->children_)
      if (c->gameObject().name() == name) {
        next = c;
        break;
      }
    if (!next) return nullptr;
    cur = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<Transform*>(cur);
}

void Transform::SetSiblingIndex(int index) {
  if (!parent_) return;
  auto& s = parent_->children_;
  std::erase(s, this);
  // Clamped after the removal: of three children two remain, so index 3 becomes 2, the end.
  index = std::clamp(index, 0, static_cast<int>(s.size()));
  s.insert(s.begin() + index, this);
}

void Transform::SetAsLastSibling() {
  if (parent_) SetSiblingIndex(static_cast<int>(parent_->children_.size()));
}

}  // namespace engine
