/*
 * Stores the engine's objects and takes components through Awake, OnEnable, Start, Update,
 * OnDisable and OnDestroy. Attached, ActivationChanged and EnabledChanged lead to activation at
 * once or, during a build, through a queue that the outermost LeaveBuild drains; Deliver then
 * queues the first Start for RunStarts. MarkDestroy only flags and queues, and FlushDestroyed
 * carries the destruction out, while BeginScene and Reset destroy at once. The queues hold Ref
 * handles that are looked up again before use, because a callback may have destroyed the target.
 */
#include "platform/core/World.h"

#include <algorithm>

#include "platform/core/Debug.h"
#include "platform/core/Routine.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"

namespace engine {

World& World::Get() {
  static World& w = *new World;  // never destroyed, like the slot table its objects live in
  return w;
}

World::World()
    : active_(new Scene("Untitled", -1)), persistent_(new Scene("DontDestroyOnLoad", -1)) {}

GameObject& World::CreateObject(std::string name, Scene& scene, Transform* parent) {
  std::unique_ptr<GameObject> owned(new GameObject(std::move(name), &scene));
  GameObject& obj = *owned;
  ++findEpoch_;
  obj.storeIndex_ = objects_.size();
  objects_.push_back(std::move(owned));
  AddTo(byName_, obj.name_, obj);
  // Comes after the object is stored and indexed, because SetParent may move it to the parent's
  // scene and report a change of activity.
  if (parent) obj.transform().SetParent(parent, false);
  return obj;
}

namespace {
constexpr std::string_view kDefaultTag = "Untagged";
}

const std::vector<GameObject*>* World::Named(std::string_view name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : &it->second;
}

const std::vector<GameObject*>* World::Tagged(std::string_view tag) const {
  auto it = byTag_.find(tag);
  return it == byTag_.end() ? nullptr : &it->second;
}

void World::AddTo(Index& index, std::string_view key, GameObject& obj) {
  auto it = index.find(key);
  if (it == index.end()) it = index.emplace(std::string(key), std::vector<GameObject*>{}).first;
  std::vector<GameObject*>& v = it->second;
  // New objects have the largest serial: appending is the common case.
  if (v.empty() || v.back()->serial() < obj.serial()) {
    v.push_back(&obj);
    return;
  }
  // Reached when an older object is renamed or retagged: serial 5 joining 3 and 9 goes between
  // them, which keeps creation order.
  v.insert(std::upper_bound(v.begin(), v.end(), &obj,
                            [](const GameObject* a, const GameObject* b) { return a->serial() < b->serial(); }),
           &obj);
}

void World::RemoveFrom(Index& index, std::string_view key, GameObject& obj) {
  auto it = index.find(key);
  if (it == index.end()) return;
  std::erase(it->second, &obj);
  // Dropping the empty entry lets Named and Tagged answer null instead of an empty list.
  if (it->second.empty()) index.erase(it);
}

void World::Renamed(GameObject& obj, std::string_view oldName) {
  ++findEpoch_;
  RemoveFrom(byName_, oldName, obj);
  AddTo(byName_, obj.name_, obj);
}

void World::Retagged(GameObject& obj, std::string_view oldTag) {
  ++findEpoch_;
  if (oldTag != kDefaultTag) RemoveFrom(byTag_, oldTag, obj);
  if (obj.tag_ != kDefaultTag) AddTo(byTag_, obj.tag_, obj);
}

void World::Attached(Component& c) {
  ++findEpoch_;
  // Joins the update list even while inactive; RunUpdates checks the state each time, so switching
  // activity never touches the list.
  if (c.WantsUpdate()) {
    c.updateIndex_ = static_cast<int>(updating_.size());
    updating_.push_back(&c);
  }
  if (!c.gameObject().activeInHierarchy()) return;
  if (buildDepth_ > 0) {
    // Waits for the end of the build, so that Awake can find objects the build creates later.
    buildQueue_.emplace_back(&c);
  } else {
    Activate(c);
  }
}

void World::Activate(Component& c) {
  if (c.pendingDestroy_) return;
  if (!c.awoken_) {
    c.awoken_ = true;
    c.Awake();
  }
  // Everything is checked again because Awake may have disabled, deactivated or destroyed the
  // component, or already caused its OnEnable.
  if (c.enabled_ && !c.enabledDelivered_ && !c.pendingDestroy_ && c.gameObject().activeInHierarchy()) Deliver(c);
}

void World::Deliver(Component& c) {
  // The flags are set before OnEnable runs, so a callback that toggles the component sees the
  // current state and Start is queued once.
  c.enabledDelivered_ = true;
  if (!c.started_ && !c.inStartQueue_) {
    c.inStartQueue_ = true;
    startQueue_.emplace_back(&c);
  }
  c.OnEnable();
}

void World::Deactivate(Component& c) {
  if (c.enabledDelivered_) {
    c.enabledDelivered_ = false;
    c.OnDisable();
  }
  c.StopAllRoutines();
}

void World::ActivationChanged(GameObject& root, bool nowActive) {
  ++findEpoch_;
  // Collect first: callbacks may re-parent, create or deactivate objects while we walk.
  std::vector<Ref<Component>> affected;
  std::vector<GameObject*> stack{&root};
  while (!stack.empty()) {
    GameObject* obj = stack.back();
    stack.pop_back();
    if (obj != &root && !obj->activeSelf_) continue;  // its subtree's state did not change
    for (auto& c : obj->components_)
      if (c.get() != obj->transform_) affected.emplace_back(c.get());
    Transform& t = obj->transform();
    // Pushed in reverse so that the stack yields children in sibling order, parents before their
    // children.
    for (auto it = t.children_.rbegin(); it != t.children_.rend(); ++it) stack.push_back(&(*it)->gameObject());
  }
  for (auto& ref : affected) {
    Component* c = ref.get();
    // An earlier callback may have destroyed this component or switched its object back; then this
    // change no longer applies.
    if (!c || c->gameObject().activeInHierarchy() != nowActive) continue;
    if (nowActive) {
      if (buildDepth_ > 0) {
        buildQueue_.push_back(ref);
      } else {
        Activate(*c);
      }
    } else {
      Deactivate(*c);
    }
  }
}

void World::EnabledChanged(Component& c) {
  if (c.enabled_) {
    if (!c.pendingDestroy_ && c.gameObject().activeInHierarchy()) {
      if (buildDepth_ > 0 && !c.awoken_) {
        buildQueue_.emplace_back(&c);
      } else if (!c.awoken_) {
        Activate(c);
      } else if (!c.enabledDelivered_) {
        Deliver(c);
      }
    }
  } else if (c.enabledDelivered_) {
    // Unlike Deactivate, disabling a component does not stop its routines.
    c.enabledDelivered_ = false;
    c.OnDisable();
  }
}

void World::LeaveBuild() {
  // Nested builds only count down. The depth is 0 before the queue runs, so components added by an
  // Awake activate immediately.
  if (--buildDepth_ > 0) return;
  std::vector<Ref<Component>> queue;
  queue.swap(buildQueue_);
  for (auto& ref : queue)
    if (Component* c = ref.get(); c && c->gameObject().activeInHierarchy()) Activate(*c);
}

void World::RunStarts() {
  std::vector<Ref<Component>> batch;
  // Components enabled by a Start land in the fresh queue and wait for the next call.
  batch.swap(startQueue_);
  for (auto& ref : batch) {
    Component* c = ref.get();
    if (!c) continue;
    // Cleared even when Start is skipped, so that Deliver can queue the component again once it is
    // next enabled.
    c->inStartQueue_ = false;
    if (c->started_ || !c->isActiveAndEnabled()) continue;
    c->started_ = true;
    c->Start();
  }
}

void World::RunUpdates() {
  // Components added during this step are reached by index but have not started, so they wait.
  for (size_t i = 0; i < updating_.size(); ++i) {
    Component* c = updating_[i];
    if (c && c->started_ && c->isActiveAndEnabled()) c->Update();
  }
}

void World::MarkDestroy(GameObject& obj) {
  if (obj.pendingDestroy_) return;
  ++findEpoch_;
  std::vector<GameObject*> stack{&obj};
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    o->pendingDestroy_ = true;
    for (auto& c : o->components_) c->pendingDestroy_ = true;
    for (Transform* child : o->transform().children_) stack.push_back(&child->gameObject());
  }
  // Only the top object is queued, since DestroyNow takes its whole subtree along.
  destroyObjects_.emplace_back(&obj);
}

void World::MarkDestroy(Component& c) {
  if (&c == &c.gameObject().transform()) {
    Debug::LogError("a Transform cannot be destroyed; destroy its GameObject instead");
    return;
  }
  if (c.pendingDestroy_) return;
  ++findEpoch_;
  c.pendingDestroy_ = true;
  destroyComponents_.emplace_back(&c);
}

void World::DestroyLater(GameObject& obj, float delay) {
  // The sequence number breaks ties: two objects due at 5.0 go in the order they were requested.
  delayed_.push(Delayed{Time::timeAsDouble() + delay, ++delayedSeq_, Ref<GameObject>(&obj)});
}

void World::FlushDestroyed() {
  while (!delayed_.empty() && delayed_.top().due <= Time::timeAsDouble()) {
    if (GameObject* o = delayed_.top().object.get()) MarkDestroy(*o);
    delayed_.pop();
  }
  // OnDestroy handlers may destroy more; keep going until nothing is queued.
  while (!destroyComponents_.empty() || !destroyObjects_.empty()) {
    // Swapped out first, so handlers can queue more destructions without changing the list being
    // walked.
    std::vector<Ref<Component>> comps;
    comps.swap(destroyComponents_);
    for (auto& ref : comps)
      if (Component* c = ref.get()) DestroyNow(*c);
    std::vector<Ref<GameObject>> objs;
    objs.swap(destroyObjects_);
    for (auto& ref : objs)
      if (GameObject* o = ref.get()) DestroyNow(*o);
  }
  // Compacts only when holes exceed both 64 and a quarter of the list: 65 holes among 200 entries
  // trigger it, among 300 they do not. Order is kept and each updateIndex_ rewritten.
  if (updatingHoles_ > 64 && updatingHoles_ * 4 > updating_.size()) {
    size_t out = 0;
    for (Component* c : updating_) {
      if (!c) continue;
      c->updateIndex_ = static_cast<int>(out);
      updating_[out++] = c;
    }
    updating_.resize(out);
    updatingHoles_ = 0;
  }
}

void World::DestroyNow(Component& c) {
  // Set before the callbacks, so an OnDisable that enables the component again does not bring it
  // back.
  c.pendingDestroy_ = true;
  Deactivate(c);
  if (c.awoken_) c.OnDestroy();
  c.StopAllRoutines();  // OnDestroy may have started one
  if (c.updateIndex_ >= 0) {
    // Leaves a hole instead of erasing, which would shift the entries behind it and invalidate
    // their updateIndex_.
    updating_[static_cast<size_t>(c.updateIndex_)] = nullptr;
    ++updatingHoles_;
  }
  GameObject& owner = c.gameObject();
  auto& comps = owner.components_;
  auto it = std::find_if(comps.begin(), comps.end(), [&](const auto& p) { return p.get() == &c; });
  if (it != comps.end()) {
    // Out of the list, and forgotten by the type look-up, before its destructor runs.
    std::unique_ptr<Component> owned = std::move(*it);
    comps.erase(it);
    owner.ComponentsChanged();
  }
}

void World::DestroyNow(GameObject& root) {
  ++findEpoch_;
  std::vector<GameObject*> order;  // pre-order
  std::vector<GameObject*> stack{&root};
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    o->pendingDestroy_ = true;
    order.push_back(o);
    auto& kids = o->transform().children_;
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(&(*it)->gameObject());
  }
  std::vector<Ref<Component>> comps;
  for (GameObject* o : order)
    for (auto& c : o->components_)
      if (c.get() != o->transform_) {
        c->pendingDestroy_ = true;
        comps.emplace_back(c.get());
      }
  // Separate passes: OnDisable has run across the whole subtree before the first OnDestroy, and no
  // object is freed until both are done.
  for (auto& ref : comps)
    if (Component* c = ref.get()) Deactivate(*c);
  for (auto& ref : comps)
    if (Component* c = ref.get(); c && c->awoken_) c->OnDestroy();
  for (auto& ref : comps)
    if (Component* c = ref.get()) c->StopAllRoutines();

  if (Transform* parent = root.transform().parent_) std::erase(parent->children_, &root.transform());
  root.transform().parent_ = nullptr;
  // Reverse pre-order frees children before parents: A with children B and C, and D under B, is
  // listed A, B, D, C and erased C, D, B, A.
  for (auto it = order.rbegin(); it != order.rend(); ++it) Erase(**it);
}

void World::Erase(GameObject& obj) {
  for (auto& c : obj.components_)
    if (c->updateIndex_ >= 0) {
      updating_[static_cast<size_t>(c->updateIndex_)] = nullptr;
      ++updatingHoles_;
    }
  RemoveFrom(byName_, obj.name_, obj);
  if (obj.tag_ != kDefaultTag) RemoveFrom(byTag_, obj.tag_, obj);
  const size_t index = obj.storeIndex_;
  std::unique_ptr<GameObject> owned = std::move(objects_[index]);
  // The last object fills the gap, so removal needs no shifting, but objects_ loses creation
  // order; the name and tag indices keep it by serial.
  if (index + 1 != objects_.size()) {
    objects_[index] = std::move(objects_.back());
    objects_[index]->storeIndex_ = index;
  }
  objects_.pop_back();
  owned.reset();
}

void World::MoveToScene(GameObject& obj, Scene& scene) {
  std::vector<GameObject*> stack{&obj};
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    o->scene_ = &scene;
    for (Transform* child : o->transform().children_) stack.push_back(&child->gameObject());
  }
}

Scene& World::BeginScene(std::string name, int buildIndex) {
  // Collected first, because DestroyNow removes and reorders entries of objects_. Objects in the
  // persistent scene are passed over.
  std::vector<Ref<GameObject>> roots;
  for (auto& o : objects_)
    if (o->scene_ == active_.get() && !o->transform().parent_) roots.emplace_back(o.get());
  for (auto& r : roots)
    if (GameObject* o = r.get()) DestroyNow(*o);
  // Follows the destruction because the old objects' scene_ points at the Scene freed here.
  active_.reset(new Scene(std::move(name), buildIndex));
  return *active_;
}

void World::Reset() {
  std::vector<Ref<GameObject>> roots;
  for (auto& o : objects_)
    if (!o->transform().parent_) roots.emplace_back(o.get());
  for (auto& r : roots)
    if (GameObject* o = r.get()) DestroyNow(*o);
  // Clears what callbacks created or queued meanwhile. findEpoch_ keeps counting, so an epoch
  // remembered from before does not come round again.
  objects_.clear();
  byName_.clear();
  byTag_.clear();
  updating_.clear();
  updatingHoles_ = 0;
  startQueue_.clear();
  buildQueue_.clear();
  buildDepth_ = 0;
  destroyObjects_.clear();
  destroyComponents_.clear();
  delayed_ = {};
  Scheduler::Clear();
  active_.reset(new Scene("Untitled", -1));
  persistent_.reset(new Scene("DontDestroyOnLoad", -1));
}

}  // namespace engine
