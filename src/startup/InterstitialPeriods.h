// The interstitial advertising values of the remote configuration, kept for the advertising controller:
// it counts finished runs against interstitialADPeriods (used in turn) and reads the two delays.
// Defaults hold until a configuration arrives.
#pragma once
#include <vector>

#include "data/Singleton.h"

namespace Kelvaran {

class InterstitialPeriods : public Singleton<InterstitialPeriods> {
 public:
  std::vector<int> interstitialADPeriods{3};
  double minInterstitialDelay = 0.0;
  double maxInterstitialDelay = 1.0;

 private:
  friend class Singleton<InterstitialPeriods>;
  InterstitialPeriods() = default;
};

}  // namespace Kelvaran
