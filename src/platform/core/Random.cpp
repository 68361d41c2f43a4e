/*
 * Feeds two independent sequences: one shared xoshiro256** state behind the static Random draws,
 * and splitmix64 streams that each carry their own 64-bit state. InitState restarts the shared
 * state and the Looks stream together; until it is called, both start from a fixed seed. Integer
 * and sphere draws may retry, so one call can use up several outputs.
 */
#include "platform/core/Random.h"

namespace engine {
namespace {
// xoshiro256** seeded through splitmix64: small, fast and fully specified.
struct Xoshiro {
  uint64_t s[4];
  static uint64_t SplitMix(uint64_t& x) {
    uint64_t z = (x += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
  }
  void Seed(uint64_t seed) {
    // SplitMix advances seed by reference, so the four words differ and cannot all be zero, a
    // state xoshiro would never leave.
    for (auto& v : s) v = SplitMix(seed);
  }
  static uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
  uint64_t Next() {
    const uint64_t result = Rotl(s[1] * 5, 7) * 9;
    const uint64_t t = s[1] << 17;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = Rotl(s[3], 45);
    return result;
  }
};
Xoshiro& Gen() {
  static Xoshiro g = [] {
    Xoshiro x{};
    x.Seed(0x5eed);
    return x;
  }();
  return g;
}
}  // namespace

// Seed fills its state with the same splitmix64 steps that RandomStream outputs, so without the
// salt Looks would begin with exactly those four words.
constexpr uint64_t kLooksSalt = 0x10c5a1700d5eedull;

void Random::InitState(uint64_t seed) {
  Gen().Seed(seed);
  Looks() = RandomStream(seed ^ kLooksSalt);
}

RandomStream& Random::Looks() {
  static RandomStream looks(0x5eed ^ kLooksSalt);
  return looks;
}
uint64_t Random::NextBits() { return Gen().Next(); }

int Random::Range(int min, int maxExclusive) {
  if (maxExclusive <= min) return min;
  // Widened before subtracting, since INT_MIN to INT_MAX spans 4294967295, which overflows int.
  const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - min);
  // Rejection sampling keeps the result unbiased.
  const uint64_t limit = UINT64_MAX - UINT64_MAX % span;
  uint64_t r;
  // limit is a multiple of span: for span 10 it ends in 610 where UINT64_MAX ends in 615, so the
  // few values above it are redrawn.
  do r = Gen().Next(); while (r >= limit);
  return static_cast<int>(min + static_cast<int64_t>(r % span));
}

float Random::Value() {
  // 24 random bits over [0, 2^24] so both ends can occur.
  return static_cast<float>(Gen().Next() >> 40) / static_cast<float>((1u << 24) - 1);
}

float Random::Range(float min, float max) { return min + (max - min) * Value(); }

Vector3 Random::InsideUnitSphere() {
  while (true) {
    // Braces evaluate left to right, which fixes the draw order as x, y, z on every compiler.
    const Vector3 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
    if (p.sqrMagnitude() <= 1.0f) return p;
  }
}

uint64_t RandomStream::NextBits() {
  uint64_t z = (state_ += 0x9e3779b97f4a7c15ull);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return z ^ (z >> 31);
}

int RandomStream::Range(int min, int maxExclusive) {
  if (maxExclusive <= min) return min;
  const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - min);
  const uint64_t limit = UINT64_MAX - UINT64_MAX % span;
  uint64_t r;
  do r = NextBits(); while (r >= limit);
  return static_cast<int>(min + static_cast<int64_t>(r % span));
}

float RandomStream::Range(float min, float max) {
  return min + (max - min) * (static_cast<float>(NextBits() >> 40) / static_cast<float>((1u << 24) - 1));
}

Vector3 RandomStream::InsideUnitSphere() {
  while (true) {
    const Vector3 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
    if (p.sqrMagnitude() <= 1.0f) return p;
  }
}

}  // namespace engine
