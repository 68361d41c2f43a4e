// The frame loop: one function, the same for the headless and the window backend.
#pragma once
#include <functional>

namespace engine {

class Engine {
 public:
  // Runs one frame lasting realDeltaSeconds of real time. Backends queue input before calling it.
  static void Tick(double realDeltaSeconds);
  // The render step; the headless backend leaves it empty.
  static void SetRenderer(std::function<void()> render);
  // Back to a fresh process: objects, routines, timers, queues, clocks and input (test fixtures).
  static void Reset();
};

}  // namespace engine
