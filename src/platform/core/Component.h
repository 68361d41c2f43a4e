// Component: the base of every behaviour attached to a GameObject.
//
// Lifecycle, per component (the engine calls these; the truth table is locked by tests/platform/core):
//
//   event                                  | Awake          | OnEnable       | Start             | Update | OnDisable      | OnDestroy
//   ---------------------------------------+----------------+----------------+-------------------+--------+----------------+----------------
//   AddComponent, object active            | now (once)     | now, if enabled| next Start step   | frames | -              | -
//   AddComponent inside a BuildScope       | at scope end   | at scope end   | next Start step   | frames | -              | -
//   AddComponent, object inactive          | at activation  | at activation  | after activation  | -      | -              | -
//   object (or an ancestor) deactivated    | -              | -              | -                 | stops  | if enabled     | -
//   object (or an ancestor) re-activated   | if never awoken| if enabled     | if never started  | resumes| -              | -
//   SetEnabled(false) / SetEnabled(true)   | -              | on true        | if never started  | stops  | on false       | -
//   Destroy (flushed at the end of frame)  | -              | -              | -                 | stops  | if enabled     | if awoken
//
// Routines and delayed calls stop when the component's object is deactivated or destroyed; disabling the
// component alone does not stop them.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

namespace engine {

class GameObject;
class Transform;
class Collider2D;

// Parameters an animation event may carry.
struct AnimationEvent {
  std::string name;
  std::string stringParameter;
  float floatParameter = 0.0f;
  int intParameter = 0;
};

class Component : public Object {
 public:
  Component() = default;
  ~Component() override;

  GameObject& gameObject() const { return *gameObject_; }
  Transform& transform() const;

  bool enabled() const { return enabled_; }
  // Enables or disables this component; OnEnable/OnDisable follow when the object is active.
  void SetEnabled(bool value);
  // True while the engine delivers callbacks to this component (enabled, object active, not destroyed).
  bool isActiveAndEnabled() const { return enabledDelivered_ && !pendingDestroy_; }
  bool isPendingDestroy() const { return pendingDestroy_; }

  template <class T>
  T* GetComponent() const;

  // Starts a routine owned by this component: it runs at once up to its first wait and then resumes from
  // inside the frame. It stops when this object is deactivated or destroyed.
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(RoutineHandle handle);
  void StopAllRoutines();
  // Calls fn once after delay seconds of game time. Cancelled like a routine.
  void Invoke(std::function<void()> fn, float delay);
  void CancelInvoke();
  bool IsInvoking() const;

  // Registers the handler animation events of this name call on this component.
  void OnAnimationEvent(std::string name, std::function<void(const AnimationEvent&)> handler);
  void OnAnimationEvent(std::string name, std::function<void()> handler);
  // Delivers an animation event; returns whether this component handles that name.
  bool DispatchAnimationEvent(const AnimationEvent& ev);

  // Trigger contacts, called by the physics step for both bodies of a new contact.
  virtual void OnTriggerEnter2D(Collider2D& /*other*/) {}
  virtual void OnTriggerExit2D(Collider2D& /*other*/) {}

 protected:
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  // Components whose Update does nothing can opt out of the update list.
  virtual bool WantsUpdate() const { return true; }

 private:
  friend class GameObject;
  friend class World;
  friend struct SchedulerAccess;
  GameObject* gameObject_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enabledDelivered_ = false;  // OnEnable delivered and OnDisable not yet
  bool pendingDestroy_ = false;
  bool inStartQueue_ = false;
  int updateIndex_ = -1;
  std::vector<RoutineHandle> routines_;
  std::vector<RoutineHandle> invokes_;
  std::unordered_map<std::string, std::function<void(const AnimationEvent&)>> animationEvents_;
};

}  // namespace engine

#include "platform/core/GameObject.h"
