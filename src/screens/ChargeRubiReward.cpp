/*
 * Draws the ruby amount once, then uses that number for the trace, the alert text and the credit.
 */
#include "screens/ChargeRubiReward.h"

#include <string>

#include "data/GameProperty.h"
#include "data/Util.h"
#include "platform/core/Random.h"
#include "platform/core/Trace.h"
#include "screens/AlertViewController.h"
#include "services/AdMobRewardADController.h"
#include "services/GACenter.h"

namespace Kelvaran {

void ChargeRubiReward::Pay() {
  const int n = engine::Random::Range(AdMobRewardADController::CHARGE_RUBI_MIN, AdMobRewardADController::CHARGE_RUBI_MAX);
  GACenter::Instance().LogEvent(GACenter::CATEGORY::ADS, "charege_rubi");
  engine::Trace::Event("ad", {{"kind", "rewarded"}, {"paid", "CHARGE_RUBI"}, {"rubies", n}});
  // The callback holds its own copy of n, since Pay has returned long before the player presses
  // OK; the amount told is the amount added.
  AlertViewController::Instance().Show(Util::Format(Util::LocalizedText("get_rubi_by_coupon"), {std::to_string(n)}),
                                       [n] { GameProperty::Instance().AddRubi(n, "ad_charge"); });
}

}  // namespace Kelvaran
