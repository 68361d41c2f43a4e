// The engine clocks. Game time follows the time scale; real time does not. In headless runs real time
// is simulated (a fixed step per frame), never the wall clock, so a run is reproducible.
#pragma once
#include <cstdint>

namespace engine {

class Time {
 public:
  static float timeScale() { return timeScale_; }
  // Scales game time from the next frame on; negative values are treated as 0.
  static void SetTimeScale(float scale) { timeScale_ = scale < 0 ? 0 : scale; }
  static float deltaTime() { return static_cast<float>(deltaTime_); }
  static float unscaledDeltaTime() { return static_cast<float>(unscaledDeltaTime_); }
  static float time() { return static_cast<float>(time_); }
  static double timeAsDouble() { return time_; }
  static float realtimeSinceStartup() { return static_cast<float>(realtime_); }
  static double realtimeSinceStartupAsDouble() { return realtime_; }
  static int64_t frameCount() { return frameCount_; }
  // Longest game step of one frame, so a stall does not teleport enemies.
  static constexpr double kMaximumDeltaTime = 1.0 / 3.0;

  // Frame loop only: starts a new frame that lasts realDelta seconds of real time.
  static void BeginFrame(double realDelta);
  // Test fixtures and process start.
  static void Reset();

 private:
  static inline float timeScale_ = 1.0f;
  static inline double deltaTime_ = 0;
  static inline double unscaledDeltaTime_ = 0;
  static inline double time_ = 0;
  static inline double realtime_ = 0;
  static inline int64_t frameCount_ = 0;
};

}  // namespace engine
