// The statistics of the balance report on fixed samples whose answers are known: the order-statistic
// ranks of the median's interval from binomial tables, U and p of the rank test worked by hand (and by
// counting pairs), and bootstrap intervals of samples whose every resample gives the same answer.
#include <gtest/gtest.h>

#include <numeric>

#include "app/sim/Stats.h"

namespace {

std::vector<double> OneTo(int n) {
  std::vector<double> v(static_cast<size_t>(n));
  std::iota(v.begin(), v.end(), 1.0);
  return v;
}

TEST(SimStats, TheMedianIntervalTakesTheOrderStatisticsOfTheBinomialTable) {
  struct Case {
    int n;
    double low, high, coverage;  // ranks of 1..n, so the values are the ranks
  };
  const std::vector<Case> cases = {
      {10, 2, 9, 0.978515625},   // 1 - 2 * 11/1024
      {20, 6, 15, 0.9586105347},
      {100, 40, 61, 0.9647997998},
      {5, 1, 5, 0.9375},  // too few for 95 %: the whole range, with what it covers
      {1, 1, 1, 0.0},
  };
  for (const Case& c : cases) {
    std::vector<double> values = OneTo(c.n);
    std::reverse(values.begin(), values.end());  // the order given must not matter
    const sim::MedianInterval ci = sim::MedianCI(values);
    EXPECT_EQ(ci.low, c.low) << c.n;
    EXPECT_EQ(ci.high, c.high) << c.n;
    EXPECT_NEAR(ci.coverage, c.coverage, 1e-9) << c.n;
    EXPECT_EQ(ci.median, (c.n + 1) / 2) << c.n;
  }
  EXPECT_EQ(sim::MedianCI({}).coverage, 0.0);
}

TEST(SimStats, TheRankTestGivesTheWorkedAnswers) {
  struct Case {
    const char* what;
    std::vector<double> a, b;
    double u, p;
  };
  const std::vector<Case> cases = {
      {"apart", {1, 2, 3, 4, 5}, {6, 7, 8, 9, 10}, 0, 0.012185780355},
      {"ties across the samples", {1, 2, 2, 3}, {2, 3, 3, 4, 5}, 3, 0.099342247853},
      {"interleaved", {19, 22, 16, 29, 24}, {20, 11, 17, 12}, 17, 0.111346886533},
      {"every value tied", {4, 4, 4}, {4, 4}, 3, 1.0},
      {"one sample empty", {1, 2}, {}, 0, 1.0},
  };
  for (const Case& c : cases) {
    const sim::RankTest t = sim::MannWhitney(c.a, c.b);
    EXPECT_DOUBLE_EQ(t.u, c.u) << c.what;
    EXPECT_NEAR(t.p, c.p, 1e-9) << c.what;
  }
  // Swapping the samples mirrors U and the sign of z, never p.
  const sim::RankTest ab = sim::MannWhitney({19, 22, 16, 29, 24}, {20, 11, 17, 12});
  const sim::RankTest ba = sim::MannWhitney({20, 11, 17, 12}, {19, 22, 16, 29, 24});
  EXPECT_DOUBLE_EQ(ab.u + ba.u, 20);
  EXPECT_DOUBLE_EQ(ab.superiority, 17.0 / 20);
  EXPECT_GT(ab.z, 0);
  EXPECT_DOUBLE_EQ(ab.z, -ba.z);
  EXPECT_DOUBLE_EQ(ab.p, ba.p);
}

TEST(SimStats, TheBootstrapIntervalOfADifferenceOfMedians) {
  // Every resample of a constant sample has the same median: the interval is the point.
  const sim::Difference constant = sim::MedianDifferenceCI({5, 5, 5, 5}, {8, 8, 8}, 1);
  EXPECT_EQ(constant.estimate, 3);
  EXPECT_EQ(constant.low, 3);
  EXPECT_EQ(constant.high, 3);

  // A sample against itself: an estimate of 0 inside an interval that holds 0.
  const std::vector<double> spread = OneTo(60);
  const sim::Difference same = sim::MedianDifferenceCI(spread, spread, 7);
  EXPECT_EQ(same.estimate, 0);
  EXPECT_LT(same.low, 0);
  EXPECT_GT(same.high, 0);

  // Shifted far beyond the spread: the interval sits around the shift, clear of 0, and is the same
  // for the same seed.
  std::vector<double> shifted = spread;
  for (double& v : shifted) v += 100;
  const sim::Difference apart = sim::MedianDifferenceCI(spread, shifted, 7);
  EXPECT_EQ(apart.estimate, 100);
  EXPECT_GT(apart.low, 80);
  EXPECT_LE(apart.low, 100);
  EXPECT_GE(apart.high, 100);
  EXPECT_LT(apart.high, 120);
  const sim::Difference again = sim::MedianDifferenceCI(spread, shifted, 7);
  EXPECT_EQ(again.low, apart.low);
  EXPECT_EQ(again.high, apart.high);
}

}  // namespace
