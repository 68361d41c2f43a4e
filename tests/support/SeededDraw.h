// Seeds that make the engine's generator give a chosen draw, for tests of a chance at its exact
// boundary: a draw in [0, n) is the generator's next 64 bits modulo n.
#pragma once
#include <cstdint>

#include "platform/core/Random.h"

namespace testsupport {

// The first seed after which the generator, once it has given `before` other numbers, draws r in [0, n).
inline uint64_t SeedDrawing(int r, int n, int before = 0) {
  for (uint64_t seed = 1;; ++seed) {
    engine::Random::InitState(seed);
    for (int i = 0; i < before; ++i) engine::Random::NextBits();
    if (engine::Random::NextBits() % static_cast<uint64_t>(n) == static_cast<uint64_t>(r)) return seed;
  }
}

}  // namespace testsupport
