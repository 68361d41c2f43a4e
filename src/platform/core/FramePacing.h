// When a paced frame loop presents, as pure arithmetic on one monotonic clock (seconds), so the rule can
// be tested without a clock. Presents fall on a grid of one period, like a display's refresh: the frame
// is worked out as soon as the previous one is shown, then waits for its present time. The wait sleeps
// until a slack before that time (a sleep may overrun by a scheduler tick, more on a loaded machine: the
// slack follows the overruns seen), spins the rest without giving up the processor, and never runs past it. A frame whose work overran its slot presents at once; the grid
// keeps its phase when the next slot still leaves the next frame half a period, else it moves to the
// late present (no burst of hurried frames to catch up).
#pragma once

namespace engine {

struct FramePacing {
  struct Wait {
    double sleepUntil;  // sleep (coarse) until here; now when there is no time to sleep
    double spinUntil;   // then spin (fine) until here: the present time, never later than it
  };
  // The wait, seen at now, before a present due at deadline. Both ends are now when it is already due.
  static Wait Plan(double now, double deadline, double slack) {
    if (now >= deadline) return {now, now};
    const double sleepUntil = deadline - slack > now ? deadline - slack : now;
    return {sleepUntil, deadline};
  }
  // The present time of the frame after one due at deadline that was presented at presentedAt.
  static double NextDeadline(double deadline, double presentedAt, double period) {
    const double next = deadline + period;
    return next < presentedAt + 0.5 * period ? presentedAt + period : next;
  }
  // The sleep's slack, learnt from how late sleeps wake: the latest recent lateness (forgotten by a
  // hundredth each frame, about a second to halve) plus a margin, between a floor and a ceiling. On a
  // loaded machine a sleep wakes a scheduler tick late (4 ms and more), past a fixed 2 ms slack and
  // so past the present time; the wait then spins that much longer instead.
  struct Slack {
    static constexpr double kFloor = 0.002, kMargin = 0.0005, kCeiling = 0.008, kForget = 0.99;
    double worstLate = 0;
    double value() const {
      const double v = worstLate + kMargin;
      return v < kFloor ? kFloor : (v > kCeiling ? kCeiling : v);
    }
    // A sleep meant to end at `until` ended at `woke`.
    void Observe(double until, double woke) {
      const double late = woke - until;
      worstLate = late > worstLate * kForget ? late : worstLate * kForget;
    }
  };
  // Presented a quarter period or more after its time: the picture stayed up visibly long (a 60 Hz
  // display showed the previous frame twice).
  static bool Late(double deadline, double presentedAt, double period) { return presentedAt > deadline + 0.25 * period; }
};

}  // namespace engine
