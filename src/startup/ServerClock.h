// The server's clock as the configuration reported it. The daily attendance and the boost read the time
// from here: currentUTCTimeStamp is the server time in seconds since 1970-01-01 UTC as received (0 until
// a configuration arrives); Now() adds the whole seconds the game has run since it started.
#pragma once
#include "data/Singleton.h"

namespace Kelvaran {

class ServerClock : public Singleton<ServerClock> {
 public:
  // Earlier values are not plausible server times (September 2017).
  static constexpr int MIN_TIMESTAMP = 1500000000;

  // Takes a reported server time. Rejects one below MIN_TIMESTAMP or below the time already held, so
  // the clock never goes back within a process; returns whether it was taken.
  bool Receive(long long timestamp);
  // Sets the time for the whole launch (the --server-time option): later reports are refused. Takes any
  // time from 1 up to the 32-bit range; returns whether it was taken.
  bool Pin(long long timestamp);
  // The clock knows the server's time (a report was taken, or the launch pinned it).
  bool Known() const { return currentUTCTimeStamp != 0; }
  // currentUTCTimeStamp plus the whole seconds of real time since the game started.
  long long Now() const;

  int currentUTCTimeStamp = 0;
  bool pinned = false;

 private:
  friend class Singleton<ServerClock>;
  ServerClock() = default;
};

}  // namespace Kelvaran
