// The ruby charge of a rewarded advertisement: CHARGE_RUBI_MIN to CHARGE_RUBI_MAX - 1 rubies, drawn
// uniformly, told in an alert and added when the player confirms it.
#pragma once
#include "services/RewardedAdReward.h"

namespace Kelvaran {

class ChargeRubiReward : public RewardedAdReward {
 public:
  void Pay() override;
};

}  // namespace Kelvaran
