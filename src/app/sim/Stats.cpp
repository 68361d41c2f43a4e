/*
 * Computes median intervals, a rank test and a bootstrap interval without any global state. Both
 * median helpers use the nearest-rank rule, so an estimate and its interval are values, or
 * differences of values, found in the samples. The bootstrap's randomness comes from one counter
 * seeded by the caller.
 */
#include "app/sim/Stats.h"

#include <algorithm>
#include <cmath>

namespace sim {
namespace {

// Nearest rank (q in 0..1) of sorted values.
double Rank(const std::vector<double>& sorted, double q) {
  // Needs a non-empty vector. Four values with q = 0.5 give rank 2, index 1; q = 0 gives rank 0,
  // which the clamp lifts to 1.
  const double rank = std::ceil(q * static_cast<double>(sorted.size()));
  return sorted[static_cast<size_t>(std::clamp(rank, 1.0, static_cast<double>(sorted.size()))) - 1];
}

// The nearest-rank median of v, reordering v.
double MedianInPlace(std::vector<double>& v) {
  // Same element as Rank at 0.5, without a full sort: index 1 of 4 values, 2 of 5. An empty v
  // would wrap the unsigned subtraction.
  const auto mid = v.begin() + static_cast<std::ptrdiff_t>((v.size() + 1) / 2 - 1);
  std::nth_element(v.begin(), mid, v.end());
  return *mid;
}

double BinomialHalfPmf(int n, int i) {
  // Worked in logarithms because the binomial coefficient overflows and 2^-n underflows for large
  // n. For n = 4, i = 2 it gives 6/16 = 0.375.
  return std::exp(std::lgamma(n + 1.0) - std::lgamma(i + 1.0) - std::lgamma(n - i + 1.0) - n * std::log(2.0));
}

uint64_t SplitMix(uint64_t& state) {
  uint64_t x = (state += 0x9e3779b97f4a7c15ull);
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
  return x ^ (x >> 31);
}

size_t Draw(uint64_t& state, size_t n) {
  // The top 53 bits become a fraction in [0, 1), scaled to an index; min guards against rounding
  // up to n.
  return std::min(n - 1, static_cast<size_t>(static_cast<double>(SplitMix(state) >> 11) * 0x1p-53 * static_cast<double>(n)));
}

}  // namespace

MedianInterval MedianCI(std::vector<double> values, double level) {
  MedianInterval out;
  if (values.empty()) return out;
  std::sort(values.begin(), values.end());
  const int n = static_cast<int>(values.size());
  out.median = Rank(values, 0.5);
  // The count of values below the median is Binomial(n, 1/2): [x(k), x(n+1-k)] misses it with
  // probability 2 P(X <= k-1).
  int k = 1;
  double below = BinomialHalfPmf(n, 0);  // P(X <= k-1)
  out.coverage = 1 - 2 * below;
  for (;;) {
    const double next = below + BinomialHalfPmf(n, k);
    // For n = 10 at 0.95, k = 2 covers 1 - 22/1024 = 0.979 and k = 3 only 0.891, so k stays 2. The
    // first condition stops the ends from crossing.
    if (k + 1 > (n + 1) / 2 || 1 - 2 * next < level) break;
    below = next;
    k += 1;
    out.coverage = 1 - 2 * below;
  }
  out.coverage = std::max(out.coverage, 0.0);
  out.low = values[static_cast<size_t>(k - 1)];
  out.high = values[static_cast<size_t>(n - k)];
  return out;
}

RankTest MannWhitney(const std::vector<double>& a, const std::vector<double>& b) {
  RankTest out;
  if (a.empty() || b.empty()) return out;
  std::vector<std::pair<double, bool>> pooled;  // (value, from A)
  for (double v : a) pooled.push_back({v, true});
  for (double v : b) pooled.push_back({v, false});
  std::sort(pooled.begin(), pooled.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
  const double na = static_cast<double>(a.size()), nb = static_cast<double>(b.size()), n = na + nb;
  double rankSumA = 0, ties = 0;
  for (size_t i = 0; i < pooled.size();) {
    size_t j = i;
    while (j < pooled.size() && pooled[j].first == pooled[i].first) ++j;
    const double midRank = (static_cast<double>(i + 1) + static_cast<double>(j)) / 2;
    const double t = static_cast<double>(j - i);
    // A lone value adds 0; tied groups shrink the variance below.
    ties += t * t * t - t;
    for (size_t m = i; m < j; ++m)
      if (pooled[m].second) rankSumA += midRank;
    i = j;
  }
  out.u = rankSumA - na * (na + 1) / 2;
  out.superiority = out.u / (na * nb);
  const double mean = na * nb / 2;
  const double variance = na * nb / 12 * ((n + 1) - ties / (n * (n - 1)));
  // Reached when all values are tied; u and superiority are already set, z and p keep their
  // defaults.
  if (variance <= 0) return out;
  const double sd = std::sqrt(variance);
  const double off = out.u - mean;
  // The floor at 0 keeps the continuity correction from reversing the sign of a small difference.
  const double corrected = std::max(std::fabs(off) - 0.5, 0.0);
  out.z = std::copysign(corrected / sd, off);
  out.p = std::min(1.0, std::erfc(corrected / sd / std::sqrt(2.0)));
  return out;
}

Difference MedianDifferenceCI(const std::vector<double>& a, const std::vector<double>& b, uint64_t seed,
                              int resamples, double level) {
  Difference out;
  if (a.empty() || b.empty() || resamples < 1) return out;
  std::vector<double> ra(a), rb(b);
  out.estimate = MedianInPlace(rb) - MedianInPlace(ra);
  uint64_t state = seed;
  std::vector<double> diffs;
  diffs.reserve(static_cast<size_t>(resamples));
  for (int r = 0; r < resamples; ++r) {
    // Drawing from a before b is part of the result: another order gives other figures for the
    // same seed.
    for (double& v : ra) v = a[Draw(state, a.size())];
    for (double& v : rb) v = b[Draw(state, b.size())];
    diffs.push_back(MedianInPlace(rb) - MedianInPlace(ra));
  }
  std::sort(diffs.begin(), diffs.end());
  const double tail = (1 - level) / 2;
  out.low = Rank(diffs, tail);
  out.high = Rank(diffs, 1 - tail);
  return out;
}

}  // namespace sim
