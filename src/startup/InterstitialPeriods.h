// The interstitial advertising values of the remote configuration, kept for the advertising controller:
// it counts finished runs against interstitialADPeriods (used in turn), reads the two delays, and holds
// an interstitial that would come less than interstitialRewardGap seconds (real time) after a rewarded
// advertisement closed. Defaults hold until a configuration arrives.
#pragma once
#include <vector>

#include "data/Singleton.h"

namespace Kelvaran {

class InterstitialPeriods : public Singleton<InterstitialPeriods> {
 public:
  std::vector<int> interstitialADPeriods{3};
  double minInterstitialDelay = 0.0;
  double maxInterstitialDelay = 1.0;
  // The configuration's optional "interstitial_reward_gap" (whole seconds, 0 or more).
  static constexpr int DEFAULT_REWARD_GAP = 60;
  int interstitialRewardGap = DEFAULT_REWARD_GAP;

 private:
  friend class Singleton<InterstitialPeriods>;
  InterstitialPeriods() = default;
};

}  // namespace Kelvaran
