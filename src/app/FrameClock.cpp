#include "app/FrameClock.h"

#include <algorithm>
#include <cmath>

namespace app {

int FrameClock::Steps(double realDelta) {
  // Rounded, not floored: a display at 60 Hz whose frames jitter about 16.7 ms gives one step each, and
  // only a drift or a stall of half a step gives a frame of none or of two.
  const double owed = carried_ + std::max(0.0, realDelta);
  const int steps = static_cast<int>(std::min<double>(kMaxSteps, std::floor(owed / kStep + 0.5)));
  carried_ = steps == kMaxSteps ? 0.0 : owed - steps * kStep;
  return steps;
}

}  // namespace app
