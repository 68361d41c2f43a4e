/*
 * Advances the frame clocks: real time takes the whole non-negative delta, while game time takes
 * it capped first and then scaled.
 */
#include "platform/core/Time.h"

#include <algorithm>

namespace engine {

void Time::BeginFrame(double realDelta) {
  realDelta = std::max(0.0, realDelta);
  ++frameCount_;
  realtime_ += realDelta;
  unscaledDeltaTime_ = realDelta;
  deltaTime_ = std::min(realDelta, kMaximumDeltaTime) * timeScale_;
  time_ += deltaTime_;
}

void Time::Reset() {
  timeScale_ = 1.0f;
  deltaTime_ = unscaledDeltaTime_ = time_ = realtime_ = 0;
  frameCount_ = 0;
}

}  // namespace engine
