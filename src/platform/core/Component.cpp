/*
 * Forwards a component's requests to the shared World and Scheduler and keeps its animation
 * handlers. A delayed call is an ordinary routine: Invoke wraps the function in InvokeAfter and
 * starts it through StartRoutine, so the same activity check applies. Its handle also goes into
 * invokes_, which lets CancelInvoke stop delayed calls without touching other routines.
 */
#include "platform/core/Component.h"

#include "platform/core/Debug.h"
#include "platform/core/World.h"

namespace engine {
namespace {
// fn is taken by value so that it lives in the coroutine frame; a reference could dangle during
// the wait.
Routine InvokeAfter(std::function<void()> fn, float delay) {
  co_await Seconds(delay);
  fn();
}
}  // namespace

Component::~Component() = default;

Transform& Component::transform() const { return gameObject_->transform(); }

void Component::SetEnabled(bool value) {
  if (enabled_ == value) return;
  enabled_ = value;
  World::Get().EnabledChanged(*this);
}

RoutineHandle Component::StartRoutine(Routine routine) {
  if (pendingDestroy_ || !gameObject_->activeInHierarchy()) {
    Debug::LogError("a routine cannot start on the inactive or destroyed object '" + gameObject_->name() +
                    "'; activate it first");
    return {};
  }
  return Scheduler::Start(this, std::move(routine));
}

// A handle that is not in routines_, such as another component's, is ignored.
void Component::StopRoutine(RoutineHandle handle) {
  if (std::find(routines_.begin(), routines_.end(), handle) != routines_.end()) Scheduler::Stop(handle);
}

void Component::StopAllRoutines() {
  // Iterates a copy, so the loop stays valid if stopping a routine edits routines_.
  const auto handles = routines_;
  for (RoutineHandle h : handles) Scheduler::Stop(h);
}

void Component::Invoke(std::function<void()> fn, float delay) {
  const RoutineHandle h = StartRoutine(InvokeAfter(std::move(fn), delay));
  if (Scheduler::IsAlive(h)) invokes_.push_back(h);
}

void Component::CancelInvoke() {
  const auto handles = invokes_;
  for (RoutineHandle h : handles) Scheduler::Stop(h);
}

bool Component::IsInvoking() const {
  for (RoutineHandle h : invokes_)
    if (Scheduler::IsAlive(h)) return true;
  return false;
}

// Registering a name again replaces its earlier handler.
void Component::OnAnimationEvent(std::string name, std::function<void(const AnimationEvent&)> handler) {
  animationEvents_[std::move(name)] = std::move(handler);
}

void Component::OnAnimationEvent(std::string name, std::function<void()> handler) {
  animationEvents_[std::move(name)] = [h = std::move(handler)](const AnimationEvent&) { h(); };
}

bool Component::DispatchAnimationEvent(const AnimationEvent& ev) {
  auto it = animationEvents_.find(ev.name);
  if (it == animationEvents_.end()) return false;
  auto handler = it->second;  // the handler may replace itself
  handler(ev);
  return true;
}

}  // namespace engine
