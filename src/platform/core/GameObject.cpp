#include "platform/core/GameObject.h"

#include <algorithm>

#include "platform/core/World.h"

namespace engine {

GameObject::GameObject(std::string name, Scene* scene) : name_(std::move(name)), scene_(scene) {
  auto t = std::make_unique<Transform>();
  t->gameObject_ = this;
  t->awoken_ = t->started_ = true;
  transform_ = t.get();
  components_.push_back(std::move(t));
}

GameObject::~GameObject() {
  // Components go before the Transform they may still point at.
  while (components_.size() > 1) components_.pop_back();
  components_.clear();
}

bool GameObject::activeInHierarchy() const {
  for (const Transform* t = transform_; t; t = t->parent_)
    if (!t->gameObject().activeSelf_) return false;
  return true;
}

void GameObject::SetActive(bool value) {
  if (activeSelf_ == value) return;
  const bool before = activeInHierarchy();
  activeSelf_ = value;
  const bool after = activeInHierarchy();
  if (before != after) World::Get().ActivationChanged(*this, after);
}

void GameObject::Attach(std::unique_ptr<Component> component) {
  Component& c = *component;
  c.gameObject_ = this;
  components_.push_back(std::move(component));
  World::Get().Attached(c);
}

bool GameObject::IsComponentDestroyed(const Component& c) { return c.isPendingDestroy() && !c.gameObject().pendingDestroy_; }

std::vector<GameObject*> GameObject::Subtree(bool includeInactive) const {
  std::vector<GameObject*> out;
  if (!includeInactive && !activeInHierarchy()) return out;
  std::vector<const GameObject*> stack{this};
  while (!stack.empty()) {
    const GameObject* o = stack.back();
    stack.pop_back();
    out.push_back(const_cast<GameObject*>(o));
    const auto& kids = o->transform_->children_;
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
      const GameObject& child = (*it)->gameObject();
      if (includeInactive || child.activeSelf_) stack.push_back(&child);
    }
  }
  return out;
}

namespace {
template <class Pred>
std::vector<GameObject*> Matching(Pred pred, bool firstOnly) {
  std::vector<GameObject*> out;
  for (const auto& o : World::Get().objects())
    if (!o->isPendingDestroy() && pred(*o) && o->activeInHierarchy()) out.push_back(o.get());
  std::sort(out.begin(), out.end(), [](GameObject* a, GameObject* b) { return a->serial() < b->serial(); });
  if (firstOnly && out.size() > 1) out.resize(1);
  return out;
}
}  // namespace

GameObject* GameObject::Find(std::string_view name) {
  auto v = Matching([&](const GameObject& o) { return o.name() == name; }, true);
  return v.empty() ? nullptr : v.front();
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
  auto v = Matching([&](const GameObject& o) { return o.CompareTag(tag); }, true);
  return v.empty() ? nullptr : v.front();
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
  return Matching([&](const GameObject& o) { return o.CompareTag(tag); }, false);
}

}  // namespace engine
