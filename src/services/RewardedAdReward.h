// What a rewarded advertisement pays, implemented in the folder of the feature that owns the reward and
// registered with AdMobRewardADController for its reward type (by the scene builder that makes the
// feature's objects). Pay runs on the main thread, once per advertisement watched to its end.
#pragma once

namespace Kelvaran {

class RewardedAdReward {
 public:
  virtual ~RewardedAdReward() = default;
  virtual void Pay() = 0;
};

}  // namespace Kelvaran
