// Routines: C++20 coroutines owned by a component and resumed only from inside the frame.
//
//   Routine Blink() {
//     while (true) { co_await Seconds(0.5f); Toggle(); }
//   }
//   StartRoutine(Blink());
//
// Waits: NextFrame (the routine step of the next frame), Seconds(t) (game time, follows the time
// scale), RealSeconds(t) (unscaled time), EndOfFrame (after rendering, this frame), Until(pred) (checked
// every routine step; no wait when already true), and another Routine (runs it to completion as a child).
// Timed waits resume in the first routine step of a later frame whose clock has reached the wake time.
#pragma once
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

class Component;

struct RoutineHandle {
  uint32_t index = 0;
  uint32_t generation = 0;
  explicit operator bool() const { return index != 0; }
  bool operator==(const RoutineHandle&) const = default;
};

namespace detail {
struct Task;
}

class Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  struct FinalAwaiter {
    bool await_ready() noexcept { return false; }
    std::coroutine_handle<> await_suspend(Handle h) noexcept;
    void await_resume() noexcept {}
  };

  struct promise_type {
    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { exception = std::current_exception(); }

    detail::Task* task = nullptr;           // the top-level routine this frame runs under
    std::coroutine_handle<> continuation;   // the routine awaiting this one, if any
    std::exception_ptr exception;
  };

  Routine() = default;
  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) { Reset(); h_ = std::exchange(o.h_, {}); }
    return *this;
  }
  ~Routine() { Reset(); }

  // Awaiting a routine runs it as a child of the awaiting one.
  bool await_ready() const noexcept { return !h_ || h_.done(); }
  std::coroutine_handle<> await_suspend(Handle parent) noexcept;
  void await_resume();

 private:
  friend struct detail::Task;
  friend class Scheduler;
  friend struct SchedulerAccess;
  explicit Routine(Handle h) : h_(h) {}
  void Reset() {
    if (h_) h_.destroy();
    h_ = {};
  }
  Handle h_;
};

struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

struct EndOfFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

struct Seconds {
  explicit Seconds(float s) : seconds(s) {}
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

struct RealSeconds {
  explicit RealSeconds(float s) : seconds(s) {}
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

// Capture only trivially destructible values (pointers, Refs of plain data) in the predicate: GCC 12 can
// destroy the temporaries of a co_await operand twice, so a captured shared_ptr or string corrupts the heap.
struct Until {
  explicit Until(std::function<bool()> p) : predicate(std::move(p)) {}
  std::function<bool()> predicate;
  bool await_ready() const { return predicate(); }
  void await_suspend(Routine::Handle h);
  void await_resume() const noexcept {}
};

// The routine scheduler. Its steps are called by the frame loop only.
class Scheduler {
 public:
  static RoutineHandle Start(Component* owner, Routine routine);
  // Stops a routine; one that is running stops at its next wait.
  static void Stop(RoutineHandle handle);
  static bool IsAlive(RoutineHandle handle);
  static size_t AliveCount();

  // Frame steps.
  static void RunDue();         // next-frame, timed and Until waits
  static void RunEndOfFrame();  // EndOfFrame waits
  // Destroys every routine (test fixtures and process exit).
  static void Clear();
};

}  // namespace engine
