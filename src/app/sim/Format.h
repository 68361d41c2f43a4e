// How the balance report writes its numbers: values kept to thousandths, so the same runs give the same
// report byte for byte, and the fixed-point and percent texts of its tables.
#pragma once
#include <cmath>
#include <cstdio>
#include <string>

namespace sim {

inline double R3(double v) { return std::round(v * 1000.0) / 1000.0; }

inline std::string F(double v, int decimals = 1) {
  char b[32];
  std::snprintf(b, sizeof b, "%.*f", decimals, v);
  return b;
}

// A share (0..1) as a whole percent.
inline std::string Pct(double share) { return F(share * 100.0, 0) + " %"; }

}  // namespace sim
