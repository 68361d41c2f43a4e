// The engine's one seedable random generator. Distributions are our own, so a seed gives the same
// numbers with every compiler and standard library.
#pragma once
#include <cstdint>

#include "platform/core/Math.h"

namespace engine {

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
};

}  // namespace engine
