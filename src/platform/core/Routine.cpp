/*
 * Runs coroutines as tasks kept in reusable, generation-checked slots. Start runs a routine up to
 * its first wait; each wait then registers an entry in one of the State lists or heaps, and RunDue
 * or RunEndOfFrame later resumes the task's innermost suspended coroutine. Entries are not removed
 * when a routine stops: Lookup rejects them by generation and wait serial when their turn comes. A
 * finished, failed or stopped task goes through Release, which also destroys its coroutine frames.
 */
#include "platform/core/Routine.h"

#include <algorithm>
#include <memory>
#include <queue>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Time.h"

namespace engine {

namespace detail {
struct Task {
  uint32_t index = 0;
  uint32_t generation = 0;
  Routine root;
  Component* owner = nullptr;
  std::coroutine_handle<> leaf;
  uint64_t waitSerial = 0;
  std::function<bool()> until;
  bool running = false;
  bool cancelled = false;
};
}  // namespace detail

struct SchedulerAccess {
  static void Attach(Component* owner, RoutineHandle h) { owner->routines_.push_back(h); }
  static std::exception_ptr Exception(const Routine& r) { return r.h_.promise().exception; }
  static void Detach(Component* owner, RoutineHandle h) {
    std::erase(owner->routines_, h);
    std::erase(owner->invokes_, h);
  }
};

namespace {
using detail::Task;

struct Wait {
  double wake = 0;
  uint64_t seq = 0;
  uint32_t index = 0;
  uint32_t generation = 0;
  uint64_t waitSerial = 0;
  int64_t frame = 0;
};
// priority_queue keeps its greatest element on top, so the comparison is reversed to bring up the
// earliest wake time. Equal times resume in registration order: seq 5 before seq 6.
struct Later {
  bool operator()(const Wait& a, const Wait& b) const {
    return a.wake != b.wake ? a.wake > b.wake : a.seq > b.seq;
  }
};
using Heap = std::priority_queue<Wait, std::vector<Wait>, Later>;

struct State {
  State() {
    slots.emplace_back();  // slot 0 is the null handle
    generations.push_back(0);
  }
  std::vector<std::unique_ptr<Task>> slots;
  std::vector<uint32_t> generations;
  std::vector<uint32_t> freeList;
  size_t alive = 0;
  uint64_t seq = 0;
  std::vector<Wait> nextFrame, endOfFrame, until;
  Heap gameTime, realTime;
};
State& S() {
  static State& s = *new State;  // outlives every component that owns a routine
  return s;
}

Task* Lookup(uint32_t index, uint32_t generation) {
  State& s = S();
  if (index == 0 || index >= s.slots.size() || s.generations[index] != generation) return nullptr;
  return s.slots[index].get();
}
Task* Lookup(const Wait& w) {
  Task* t = Lookup(w.index, w.generation);
  return (t && t->waitSerial == w.waitSerial && !t->cancelled) ? t : nullptr;
}

void Release(Task* t) {
  State& s = S();
  const uint32_t index = t->index;
  if (t->owner) SchedulerAccess::Detach(t->owner, {t->index, t->generation});
  // The generation changes before the frames are destroyed, so a destructor running in them that
  // uses the old handle finds nothing. The task is held locally because such code may also start a
  // routine that takes this slot.
  ++s.generations[index];
  std::unique_ptr<Task> owned = std::move(s.slots[index]);
  s.freeList.push_back(index);
  --s.alive;
  owned.reset();  // destroys the coroutine frames, children included
}

void Resume(Task* t) {
  t->running = true;
  t->leaf.resume();
  t->running = false;
  // A cancelled task has now reached its next wait and can be destroyed. The exception is copied
  // out first because Release frees the promise that holds it; it then leaves through whichever
  // call resumed the routine.
  if (t->cancelled || t->root.await_ready()) {
    std::exception_ptr error;
    if (!t->cancelled) error = SchedulerAccess::Exception(t->root);
    Release(t);
    if (error) std::rethrow_exception(error);
  }
}

// Makes h the coroutine to resume next, which may be a nested child, and raises the wait serial so
// that earlier entries of this task no longer match. The caller fills in the wake time.
Wait Register(Routine::Handle h) {
  Task* t = h.promise().task;
  t->leaf = h;
  t->until = nullptr;
  return Wait{0, ++S().seq, t->index, t->generation, ++t->waitSerial, Time::frameCount()};
}

// Resumes the due entries of a heap that were registered before this frame; entries added while
// resuming wait for a later frame.
void RunHeap(Heap& heap, double now) {
  const int64_t frame = Time::frameCount();
  std::vector<Wait> sameFrame;
  while (!heap.empty() && heap.top().wake <= now) {
    Wait w = heap.top();
    heap.pop();
    // Entries of this frame are set aside and pushed back after the loop. A routine looping on
    // Seconds(0) would otherwise be due again at once and keep this loop from ending.
    if (w.frame >= frame) {
      sameFrame.push_back(w);
      continue;
    }
    if (Task* t = Lookup(w)) Resume(t);
  }
  for (const Wait& w : sameFrame) heap.push(w);
}
}  // namespace

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
  // A finished child transfers straight to the routine awaiting it. A top-level routine has no
  // continuation, so the no-op handle returns control to Resume, with the frame still suspended
  // for its result to be read.
  if (auto c = h.promise().continuation) return c;
  return std::noop_coroutine();
}

// The child inherits the task, so its own waits register under the same top-level routine, and it
// starts at once without passing through the scheduler.
std::coroutine_handle<> Routine::await_suspend(Handle parent) noexcept {
  h_.promise().task = parent.promise().task;
  h_.promise().continuation = parent;
  return h_;
}

void Routine::await_resume() {
  if (h_ && h_.promise().exception) std::rethrow_exception(h_.promise().exception);
}

void NextFrame::await_suspend(Routine::Handle h) const { S().nextFrame.push_back(Register(h)); }
void EndOfFrame::await_suspend(Routine::Handle h) const { S().endOfFrame.push_back(Register(h)); }
void Seconds::await_suspend(Routine::Handle h) const {
  Wait w = Register(h);
  w.wake = Time::timeAsDouble() + seconds;
  S().gameTime.push(w);
}
void RealSeconds::await_suspend(Routine::Handle h) const {
  Wait w = Register(h);
  w.wake = Time::realtimeSinceStartupAsDouble() + seconds;
  S().realTime.push(w);
}
void Until::await_suspend(Routine::Handle h) {
  Wait w = Register(h);
  // Set after Register, which clears the previous predicate.
  h.promise().task->until = std::move(predicate);
  S().until.push_back(w);
}

RoutineHandle Scheduler::Start(Component* owner, Routine routine) {
  if (!routine.h_) return {};
  State& s = S();
  uint32_t index;
  if (!s.freeList.empty()) {
    index = s.freeList.back();
    s.freeList.pop_back();
  } else {
    index = static_cast<uint32_t>(s.slots.size());
    s.slots.emplace_back();
    s.generations.push_back(1);
  }
  auto task = std::make_unique<Task>();
  Task* t = task.get();
  t->index = index;
  t->generation = s.generations[index];
  t->owner = owner;
  // The promise must learn its task before the routine is moved into root, since the move empties
  // routine.h_.
  routine.h_.promise().task = t;
  t->leaf = routine.h_;
  t->root = std::move(routine);
  s.slots[index] = std::move(task);
  ++s.alive;
  // Copied before Resume, which frees the task if the routine finishes without waiting; the
  // returned handle is then already dead.
  const RoutineHandle handle{t->index, t->generation};
  if (owner) SchedulerAccess::Attach(owner, handle);
  Resume(t);
  return handle;
}

void Scheduler::Stop(RoutineHandle handle) {
  Task* t = Lookup(handle.index, handle.generation);
  if (!t) return;
  // Destroying a coroutine frame while it executes is undefined, so Resume releases the task once
  // control comes back.
  if (t->running) {
    t->cancelled = true;
  } else {
    Release(t);
  }
}

bool Scheduler::IsAlive(RoutineHandle handle) {
  Task* t = Lookup(handle.index, handle.generation);
  return t && !t->cancelled;
}

size_t Scheduler::AliveCount() { return S().alive; }

void Scheduler::RunDue() {
  State& s = S();
  const int64_t frame = Time::frameCount();
  {
    std::vector<Wait> batch;
    // Swapping the list out lets resumed routines register new waits without disturbing this loop.
    // A wait made in frame 10 is kept here until frame 11.
    batch.swap(s.nextFrame);
    for (const Wait& w : batch) {
      if (w.frame >= frame) {
        s.nextFrame.push_back(w);
      } else if (Task* t = Lookup(w)) {
        Resume(t);
      }
    }
  }
  RunHeap(s.gameTime, Time::timeAsDouble());
  RunHeap(s.realTime, Time::realtimeSinceStartupAsDouble());
  {
    std::vector<Wait> batch;
    batch.swap(s.until);
    for (const Wait& w : batch) {
      Task* t = Lookup(w);
      if (!t) continue;
      if (w.frame < frame && t->until && t->until()) {
        // The predicate may have stopped the routine or started others.
        if ((t = Lookup(w))) Resume(t);
      } else {
        s.until.push_back(w);
      }
    }
  }
}

void Scheduler::RunEndOfFrame() {
  State& s = S();
  std::vector<Wait> batch;
  // There is no frame check: waits registered earlier in this frame resume now, and those added
  // while resuming stay for the next call.
  batch.swap(s.endOfFrame);
  for (const Wait& w : batch)
    if (Task* t = Lookup(w)) Resume(t);
}

void Scheduler::Clear() {
  State& s = S();
  for (auto& t : s.slots)
    if (t) Release(t.get());
  // The slots and their raised generations are kept, so handles from before the clear stay dead
  // when a slot is reused.
  s.nextFrame.clear();
  s.endOfFrame.clear();
  s.until.clear();
  s.gameTime = Heap{};
  s.realTime = Heap{};
}

}  // namespace engine
