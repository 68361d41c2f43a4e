// World: the engine's object store and the lifecycle steps of the frame. Internal to the engine; game
// code uses GameObject, Scene and the free functions of Scene.h.
#pragma once
#include <memory>
#include <queue>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Scene.h"

namespace engine {

class World {
 public:
  static World& Get();

  // Frame steps.
  void RunStarts();
  void RunUpdates();
  void FlushDestroyed();  // also fires delayed destructions that are due

  // Destroys every object and scene at once and starts over with an empty default scene (test fixtures,
  // process exit). Callbacks run as for a normal destruction.
  void Reset();

  Scene& active() { return *active_; }
  Scene& persistent() { return *persistent_; }
  // Replaces the active scene: destroys its objects now and makes an empty scene active.
  Scene& BeginScene(std::string name, int buildIndex);

  size_t objectCount() const { return objects_.size(); }
  const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }

  // Object store operations used by GameObject, Component, Scene and the free functions.
  GameObject& CreateObject(std::string name, Scene& scene, Transform* parent);
  void Attached(Component& c);
  void ActivationChanged(GameObject& root, bool nowActive);
  void EnabledChanged(Component& c);
  void MarkDestroy(GameObject& obj);
  void MarkDestroy(Component& c);
  void DestroyLater(GameObject& obj, float delay);
  void MoveToScene(GameObject& obj, Scene& scene);
  // Every stored object of that name (tag), in creation order, whatever its state (the finds filter);
  // null when none. Kept by CreateObject, Renamed, Retagged and Erase: valid until the next of those.
  // The default tag "Untagged" is not indexed (nearly every object has it): Tagged answers null.
  const std::vector<GameObject*>* Named(std::string_view name) const;
  const std::vector<GameObject*>* Tagged(std::string_view tag) const;
  // GameObject::SetName / SetTag after the change: moves obj from the old entry to the new one.
  void Renamed(GameObject& obj, std::string_view oldName);
  void Retagged(GameObject& obj, std::string_view oldTag);
  // Moves on whenever an answer of GameObject::Find, of the tag finds or of a look-up by type in a
  // subtree may change: an object made, renamed, retagged or marked for destruction, its activity in the
  // hierarchy changed, a component added or marked for destruction, or an object moved among children.
  uint64_t findEpoch() const { return findEpoch_; }
  void HierarchyChanged() { ++findEpoch_; }
  void EnterBuild() { ++buildDepth_; }
  void LeaveBuild();

 private:
  World();
  void Activate(Component& c);    // Awake if needed, then OnEnable if enabled
  void Deactivate(Component& c);  // OnDisable if delivered; routines stop
  void DestroyNow(GameObject& obj);
  void DestroyNow(Component& c);
  void Erase(GameObject& obj);
  void Deliver(Component& c);

  std::vector<std::unique_ptr<GameObject>> objects_;
  struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  // The finds' indices: a name's (tag's) objects sorted by serial, so the first live, active entry is
  // the answer a scan of every object in creation order gives.
  using Index = std::unordered_map<std::string, std::vector<GameObject*>, NameHash, std::equal_to<>>;
  static void AddTo(Index& index, std::string_view key, GameObject& obj);
  static void RemoveFrom(Index& index, std::string_view key, GameObject& obj);
  Index byName_;
  Index byTag_;
  std::vector<Component*> updating_;  // creation order; nulls are compacted at the flush
  size_t updatingHoles_ = 0;
  std::vector<Ref<Component>> startQueue_;
  std::vector<Ref<Component>> buildQueue_;
  int buildDepth_ = 0;
  uint64_t findEpoch_ = 0;
  std::vector<Ref<GameObject>> destroyObjects_;
  std::vector<Ref<Component>> destroyComponents_;
  struct Delayed {
    double due;
    uint64_t seq;
    Ref<GameObject> object;
    bool operator>(const Delayed& o) const { return due != o.due ? due > o.due : seq > o.seq; }
  };
  std::priority_queue<Delayed, std::vector<Delayed>, std::greater<>> delayed_;
  uint64_t delayedSeq_ = 0;
  std::unique_ptr<Scene> active_;
  std::unique_ptr<Scene> persistent_;
};

}  // namespace engine
