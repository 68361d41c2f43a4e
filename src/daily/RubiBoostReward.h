// The ruby boost of a rewarded advertisement: the attendance controller's boost runs for its 180
// seconds from the server time now.
#pragma once
#include "services/RewardedAdReward.h"

namespace Kelvaran {

class RubiBoostReward : public RewardedAdReward {
 public:
  void Pay() override;
};

}  // namespace Kelvaran
