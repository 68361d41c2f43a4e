/*
 * Holds one server time, which Receive only moves forward and Pin sets freely, ending further
 * reports.
 */
#include "startup/ServerClock.h"

#include <cmath>
#include <limits>

#include "platform/core/Time.h"

namespace Kelvaran {

bool ServerClock::Receive(long long timestamp) {
  if (timestamp < MIN_TIMESTAMP || timestamp > std::numeric_limits<int>::max()) return false;
  // An equal timestamp is still taken.
  if (pinned || timestamp < currentUTCTimeStamp) return false;
  currentUTCTimeStamp = static_cast<int>(timestamp);
  return true;
}

bool ServerClock::Pin(long long timestamp) {
  if (timestamp < 1 || timestamp > std::numeric_limits<int>::max()) return false;
  currentUTCTimeStamp = static_cast<int>(timestamp);
  pinned = true;
  return true;
}

// With 1600000000 held and 12.9 seconds running, the result is 1600000012.
long long ServerClock::Now() const {
  return static_cast<long long>(currentUTCTimeStamp) +
         static_cast<long long>(std::floor(engine::Time::realtimeSinceStartupAsDouble()));
}

}  // namespace Kelvaran
