/*
 * Holds one scene object's name, tag, activity and components, and searches the world for objects.
 * Setters change the object first and then report to World, whose name and tag indexes the static
 * finds read. Component look-ups keep bit masks over positions in components_, so each change to
 * that list is followed by ComponentsChanged. LiveWithTag reuses a list until World's find epoch
 * moves.
 */
#include "platform/core/GameObject.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

#include "platform/core/World.h"

namespace engine {

GameObject::GameObject(std::string name, Scene* scene) : name_(std::move(name)), scene_(scene) {
  auto t = std::make_unique<Transform>();
  t->gameObject_ = this;
  // The Transform does not go through Attach, so World is not told of it and it is marked awoken
  // and started here. It takes position 0, which makes it the last one the destructor pops.
  t->awoken_ = t->started_ = true;
  transform_ = t.get();
  components_.push_back(std::move(t));
}

GameObject::~GameObject() {
  // Components go before the Transform they may still point at.
  // Each one leaves the list (and the type look-up forgets it) before its destructor runs.
  while (!components_.empty()) {
    std::unique_ptr<Component> last = std::move(components_.back());
    components_.pop_back();
    // Masks refer to positions: one kept past the pop could index beyond the list if the dying
    // component looks up a sibling.
    ComponentsChanged();
    last.reset();
  }
}

void GameObject::SetName(std::string name) {
  if (name == name_) return;
  std::string old = std::exchange(name_, std::move(name));
  World::Get().Renamed(*this, old);
}

void GameObject::SetTag(std::string tag) {
  if (tag == tag_) return;
  std::string old = std::exchange(tag_, std::move(tag));
  World::Get().Retagged(*this, old);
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
  // Under an inactive parent both values are false, so only the flag changes and World is not
  // called.
  const bool after = activeInHierarchy();
  if (before != after) World::Get().ActivationChanged(*this, after);
}

void GameObject::Attach(std::unique_ptr<Component> component) {
  Component& c = *component;
  c.gameObject_ = this;
  components_.push_back(std::move(component));
  // Cleared before World is called, so a look-up made from there already sees the new component.
  ComponentsChanged();
  World::Get().Attached(c);
}

uint32_t GameObject::NextLookupTypeId() {
  static uint32_t next = 0;
  return next++;
}

uint64_t GameObject::Matching(uint32_t type, IsA isA) const {
  for (const Lookup& l : lookups_)
    if (l.type == type) return l.mask;
  // With at most 63 components the top bit stays clear, so a real mask can't equal kUncached,
  // which is all ones.
  if (components_.size() > kMaskBits) return kUncached;
  uint64_t mask = 0;
  // Components 0 and 2 matching give binary 101, or 5. A mask of 0 is kept too, so a repeated miss
  // costs no casts.
  for (size_t i = 0; i < components_.size(); ++i)
    if (isA(components_[i].get())) mask |= uint64_t{1} << i;
  lookups_.push_back({type, mask});
  return mask;
}

// When the whole object is going, its components still count as present, so they can find each
// other during teardown.
bool GameObject::IsComponentDestroyed(const Component& c) { return c.isPendingDestroy() && !c.gameObject().pendingDestroy_; }

const std::vector<Transform*>& GameObject::ChildTransforms() const { return transform_->children_; }
const GameObject& GameObject::ChildObject(const Transform& t) { return t.gameObject(); }

std::vector<GameObject*> GameObject::Subtree(bool includeInactive) const {
  std::vector<GameObject*> out;
  if (!includeInactive && !activeInHierarchy()) return out;
  std::vector<const GameObject*> stack{this};
  while (!stack.empty()) {
    const GameObject* o = stack.back();
    stack.pop_back();
    out.push_back(const_cast<GameObject*>(o));
    const auto& kids = o->transform_->children_;
    // Pushed in reverse so that the first child is popped first, and its whole subtree comes out
    // before the second child.
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
      const GameObject& child = (*it)->gameObject();
      if (includeInactive || child.activeSelf_) stack.push_back(&child);
    }
  }
  return out;
}

namespace {
bool Findable(const GameObject& o) { return !o.isPendingDestroy() && o.activeInHierarchy(); }

// The objects with that tag that Findable accepts, in creation order; at most one when firstOnly.
std::vector<GameObject*> WithTag(std::string_view tag, bool firstOnly) {
  std::vector<GameObject*> out;
  if (const auto* tagged = World::Get().Tagged(tag)) {
    for (GameObject* o : *tagged)
      if (Findable(*o)) {
        out.push_back(o);
        if (firstOnly) break;
      }
    return out;
  }
  // The default tag is not indexed: scan.
  for (const auto& o : World::Get().objects())
    if (o->CompareTag(tag) && Findable(*o)) out.push_back(o.get());
  // The scan can't stop at its first match even for firstOnly: the earliest created object is
  // known only after sorting by serial.
  std::sort(out.begin(), out.end(), [](GameObject* a, GameObject* b) { return a->serial() < b->serial(); });
  if (firstOnly && out.size() > 1) out.resize(1);
  return out;
}
}  // namespace

GameObject* GameObject::Find(std::string_view name) {
  if (const auto* named = World::Get().Named(name))
    for (GameObject* o : *named)
      if (Findable(*o)) return o;
  return nullptr;
}

uint64_t GameObject::FindEpoch() { return World::Get().findEpoch(); }

GameObject* GameObject::FindWithTag(std::string_view tag) {
  auto v = WithTag(tag, true);
  return v.empty() ? nullptr : v.front();
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) { return *LiveWithTag(tag); }

std::shared_ptr<const std::vector<GameObject*>> GameObject::LiveWithTag(std::string_view tag) {
  struct Kept {
    uint64_t epoch = 0;
    std::shared_ptr<const std::vector<GameObject*>> live;
  };
  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  static std::unordered_map<std::string, Kept, Hash, std::equal_to<>> kept;
  auto it = kept.find(tag);
  if (it == kept.end()) it = kept.emplace(std::string(tag), Kept{}).first;
  Kept& k = it->second;
  const uint64_t epoch = FindEpoch();
  if (!k.live || k.epoch != epoch) {
    // A new list replaces the old one instead of editing it, so a caller still iterating over the
    // old pointer is undisturbed.
    k.live = std::make_shared<const std::vector<GameObject*>>(WithTag(tag, false));
    k.epoch = epoch;
  }
  return k.live;
}

}  // namespace engine
