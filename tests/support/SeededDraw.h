// Seeds that make the engine's generator give a chosen draw next, for tests of a chance at its exact
// boundary: a draw in [0, n) is the generator's next 64 bits modulo n.
#pragma once
#include <cstdint>

#include "platform/core/Random.h"

namespace testsupport {

// The first seed after which the generator's next draw in [0, n) is r.
inline uint64_t SeedDrawing(int r, int n) {
  for (uint64_t seed = 1;; ++seed) {
    engine::Random::InitState(seed);
    if (engine::Random::NextBits() % static_cast<uint64_t>(n) == static_cast<uint64_t>(r)) return seed;
  }
}

}  // namespace testsupport
