// The statistics behind the simulator's uncertainty figures: a distribution-free interval for a
// median, a rank test of two samples and a bootstrap interval for the difference of two medians. All
// are deterministic, so the same runs give the same report.
#pragma once
#include <cstdint>
#include <vector>

namespace sim {

struct MedianInterval {
  double median = 0;    // nearest-rank median (the lower middle value for an even count)
  double low = 0, high = 0;
  double coverage = 0;  // the interval's exact coverage; below the level asked for when too few values
};

// The order-statistic interval [x(k), x(n+1-k)] with the largest k whose exact binomial coverage is at
// least `level`; for fewer than six values (no such k at 95 %) the whole range with its coverage.
MedianInterval MedianCI(std::vector<double> values, double level = 0.95);

struct RankTest {
  double u = 0;            // pairs (a, b) with a > b, ties counted half
  double superiority = 0;  // u / (na nb): the chance that a value of A beats one of B
  double z = 0;            // normal approximation with tie and continuity correction; A above B is > 0
  double p = 1;            // two-sided
};

// The Mann-Whitney U test of A against B; p = 1 when either is empty or every value is tied.
RankTest MannWhitney(const std::vector<double>& a, const std::vector<double>& b);

struct Difference {
  double estimate = 0;  // median(B) - median(A)
  double low = 0, high = 0;
};

// The percentile bootstrap interval of median(B) - median(A) at `level`, from `resamples` paired
// resamples drawn with a generator seeded by `seed`.
Difference MedianDifferenceCI(const std::vector<double>& a, const std::vector<double>& b, uint64_t seed,
                              int resamples = 2000, double level = 0.95);

}  // namespace sim
