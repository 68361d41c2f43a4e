// Hands work answered on other threads (SDK notices, readiness checks, HTTP) to the main thread, where it
// runs in order during the dispatch step of a frame.
//
// Deterministic mode (headless runs): work that a thread will answer is announced first with Reserve(),
// which fixes the frame its answer is delivered in. At that frame the dispatch step waits for the answer
// if the thread has not posted it yet, so a seed and an input script always give the same run.
#pragma once
#include <cstdint>
#include <functional>

namespace engine {

class MainThreadDispatcher {
 public:
  struct Ticket {
    uint64_t id = 0;
    int64_t dueFrame = 0;
  };

  // Any thread: runs action on the main thread at the next dispatch step.
  static void Enqueue(std::function<void()> action);
  // Main thread: reserves the delivery of one answer latencyFrames frames from now (at least 1).
  static Ticket Reserve(int latencyFrames = 1);
  // Any thread: delivers the answer of a reserved ticket. Each ticket is posted exactly once.
  static void Post(Ticket ticket, std::function<void()> action);

  static void SetDeterministic(bool deterministic);
  static bool IsDeterministic();

  // Frame step: runs every due action, tickets first in reservation order, then plain actions in the
  // order they were queued. Actions queued while running wait for the next frame.
  static void RunPending();
  // Reserved tickets not yet delivered.
  static size_t OutstandingTickets();
  // Test fixtures: forgets queued work (threads still running may post later; those posts are dropped).
  static void Clear();
};

}  // namespace engine
