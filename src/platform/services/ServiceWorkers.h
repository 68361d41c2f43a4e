// The worker threads the local platform services answer on, as a phone's services answer on threads of
// their own. An answer waits out its latency on a worker (real time; none in deterministic runs, where
// the dispatcher's ticket fixes the frame) and reaches the main thread through the dispatcher.
#pragma once
#include <functional>

namespace engine {

class ServiceWorkers {
 public:
  // Main thread: the frames a latency lasts at 60 frames per second (at least 1).
  static int LatencyFrames(double seconds);
  // Main thread: onMain runs on the main thread, latencySeconds from now.
  static void Answer(double latencySeconds, std::function<void()> onMain);
  // Main thread: work runs on a worker thread at once (it posts what it has to say itself).
  static void Run(std::function<void()> work);
  // Wakes and joins every worker (test fixtures, exit); their posts to cleared tickets are dropped.
  static void JoinAll();
};

}  // namespace engine
