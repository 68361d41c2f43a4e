// The engine's one seedable random generator. Distributions are our own, so a seed gives the same
// numbers with every compiler and standard library.
#pragma once
#include <cstdint>

#include "platform/core/Math.h"

namespace engine {

// A generator apart from the game's, for draws that must leave the game's sequence alone (what only looks
// or bookkeeping draws): a run is decided by its seed and input, so nothing else may take from Random.
// splitmix64 with the same distributions as Random.
class RandomStream {
 public:
  explicit RandomStream(uint64_t seed) : state_(seed) {}
  uint64_t NextBits();
  // Integer in [min, maxExclusive); min when the range is empty.
  int Range(int min, int maxExclusive);
  // Float in [min, max].
  float Range(float min, float max);
  Vector3 InsideUnitSphere();

 private:
  uint64_t state_;
};

class Random {
 public:
  static void InitState(uint64_t seed);
  // Integer in [min, maxExclusive); min when the range is empty.
  static int Range(int min, int maxExclusive);
  // Float in [min, max] (both ends included, as the engines we model do).
  static float Range(float min, float max);
  // Float in [0, 1].
  static float Value();
  // Uniform point inside the unit sphere.
  static Vector3 InsideUnitSphere();
  static uint64_t NextBits();
  // Draws for what only looks (a shake's wobble, a screen's delay): a sequence apart from the game's, so
  // they never move the draws a run is decided by, and seeded with it by InitState.
  static RandomStream& Looks();
};


}  // namespace engine
