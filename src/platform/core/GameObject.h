// GameObject: a named, tagged scene object with a Transform and components. Create objects with
// Scene::Create or Instantiate; remove them with Destroy (deferred to the end of the frame).
#pragma once
#include <bit>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Ref.h"

namespace engine {

class Component;
class Transform;
class Scene;

class GameObject : public Object {
 public:
  ~GameObject() override;

  const std::string& name() const { return name_; }
  void SetName(std::string name);
  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag);
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const;
  // Activates or deactivates this object; components of the subtree get OnEnable/OnDisable as their
  // active-in-hierarchy state changes.
  void SetActive(bool value);
  bool isPendingDestroy() const { return pendingDestroy_; }

  Transform& transform() const { return *transform_; }
  Scene& scene() const { return *scene_; }

  // Adds a component; its Awake/OnEnable run now, at the end of the enclosing BuildScope, or at the
  // object's first activation (see Component.h).
  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *owned;
    Attach(std::move(owned));
    return ref;
  }
  // The first component of type T (or derived from it) that is not being destroyed, else nullptr.
  template <class T>
  T* GetComponent() const {
    const uint64_t mask = Matching<T>();
    if (mask == kUncached) {
      for (const auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get()); t && !IsComponentDestroyed(*c)) return t;
      return nullptr;
    }
    for (uint64_t m = mask; m; m &= m - 1) {
      const Component& c = *components_[static_cast<size_t>(std::countr_zero(m))];
      if (!IsComponentDestroyed(c)) return Cast<T>(c);
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    const uint64_t mask = Matching<T>();
    if (mask == kUncached) {
      for (const auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get()); t && !IsComponentDestroyed(*c)) out.push_back(t);
      return out;
    }
    for (uint64_t m = mask; m; m &= m - 1) {
      const Component& c = *components_[static_cast<size_t>(std::countr_zero(m))];
      if (!IsComponentDestroyed(c)) out.push_back(Cast<T>(c));
    }
    return out;
  }
  // Calls f(T&) for every component that is a T, in component order, those marked for destruction
  // included: what a walk over components() with dynamic_cast finds, by the kept type look-up. f must
  // not add or remove components.
  template <class T, class F>
  void ForEachComponent(F&& f) const {
    const uint64_t mask = Matching<T>();
    if (mask == kUncached) {
      for (const auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get())) f(*t);
      return;
    }
    for (uint64_t m = mask; m; m &= m - 1) f(*Cast<T>(*components_[static_cast<size_t>(std::countr_zero(m))]));
  }
  // Depth-first over this object and its descendants, skipping inactive ones unless asked.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // Active objects only, in creation order: the first created active object of that name that is not
  // being destroyed. A name index makes it cost the number of objects sharing the name, not the scene.
  static GameObject* Find(std::string_view name);
  static GameObject* FindWithTag(std::string_view tag);  // indexed like Find, except for "Untagged"
  static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);
  // FindGameObjectsWithTag's answer kept until it may change (FindEpoch): the same list, without a copy or
  // a new search, for callers that look every frame. Hold the pointer while iterating; a later call may
  // answer a new list.
  static std::shared_ptr<const std::vector<GameObject*>> LiveWithTag(std::string_view tag);
  // Changes whenever an answer of Find, of the tag finds or of GetComponentInChildren may change (an object
  // made, renamed, retagged or destroyed, its activity in the hierarchy changed, a component added or
  // destroyed, an object moved among children): while it stays the same, an answer kept from before
  // still holds.
  static uint64_t FindEpoch();

 private:
  friend class World;
  friend class Scene;
  friend class Transform;
  GameObject(std::string name, Scene* scene);
  void Attach(std::unique_ptr<Component> component);
  static bool IsComponentDestroyed(const Component& c);

  // The type look-up: which of components_ are a T, found once by dynamic_cast and kept per type id (a
  // small vector per object, searched by integer) until a component is added or removed. Objects with
  // more components than the mask has bits are searched directly (kUncached).
  static constexpr uint64_t kUncached = ~uint64_t{0};
  static constexpr size_t kMaskBits = 63;
  using IsA = bool (*)(const Component*);
  template <class T>
  static bool IsOf(const Component* c) {
    return dynamic_cast<const T*>(c) != nullptr;
  }
  template <class T>
  uint64_t Matching() const {
    static const uint32_t type = NextLookupTypeId();
    return Matching(type, &IsOf<T>);
  }
  uint64_t Matching(uint32_t type, IsA isA) const;
  static uint32_t NextLookupTypeId();
  void ComponentsChanged() { lookups_.clear(); }
  template <class T>
  static T* Cast(const Component& c) {
    auto& mutableC = const_cast<Component&>(c);
    // Components derive from Component without a virtual base; interfaces they implement need the cross-cast.
    if constexpr (std::is_base_of_v<Component, T>) {
      return static_cast<T*>(&mutableC);
    } else {
      return dynamic_cast<T*>(&mutableC);
    }
  }
  // This object and its descendants depth-first, pruning inactive subtrees unless asked.
  std::vector<GameObject*> Subtree(bool includeInactive) const;
  // The first T of this object and then its subtree in Subtree's order (this object's activity unchecked).
  template <class T>
  T* FirstInSubtree(bool includeInactive) const;
  const std::vector<Transform*>& ChildTransforms() const;
  static const GameObject& ChildObject(const Transform& t);

  std::string name_;
  std::string tag_ = "Untagged";
  bool activeSelf_ = true;
  bool pendingDestroy_ = false;
  Scene* scene_ = nullptr;
  size_t storeIndex_ = 0;
  Transform* transform_ = nullptr;
  std::vector<std::unique_ptr<Component>> components_;
  struct Lookup {
    uint32_t type;
    uint64_t mask;  // bit i: components_[i] is of the type
  };
  mutable std::vector<Lookup> lookups_;
};

// Shows or hides a referenced object; a reference left empty or whose object is gone does nothing.
inline void SetActive(const Ref<GameObject>& object, bool active) {
  if (object) object->SetActive(active);
}

}  // namespace engine

namespace engine {
template <class T>
T* Component::GetComponent() const {
  return gameObject_->GetComponent<T>();
}
template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy()) return nullptr;
  return FirstInSubtree<T>(includeInactive);
}
template <class T>
T* GameObject::FirstInSubtree(bool includeInactive) const {
  // The order of Subtree, without building it: a look-up per frame would allocate otherwise.
  if (T* t = GetComponent<T>()) return t;
  for (const Transform* kid : ChildTransforms()) {
    const GameObject& child = ChildObject(*kid);
    if (includeInactive || child.activeSelf_)
      if (T* t = child.FirstInSubtree<T>(includeInactive)) return t;
  }
  return nullptr;
}
template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  for (GameObject* o : Subtree(includeInactive))
    for (T* t : o->GetComponents<T>()) out.push_back(t);
  return out;
}
}  // namespace engine

#include "platform/core/Transform.h"
