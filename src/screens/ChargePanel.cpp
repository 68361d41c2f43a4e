/*
 * Fills in the offer's text once at start. WatchAD requests the advertisement and then closes the
 * panel, without looking at the outcome.
 */
#include "screens/ChargePanel.h"

#include "data/Util.h"
#include "platform/ui/Text.h"
#include "services/AdMobRewardADController.h"

namespace Kelvaran {

void ChargePanel::Start() {
  if (chargeText) chargeText->SetText(Util::Format(Util::LocalizedText("watch_ads_message"), {"3"}));
}

void ChargePanel::WatchAD() {
  AdMobRewardADController::Instance().Show(AdMobRewardADController::CHARGE_RUBI);
  BackAction();
}

}  // namespace Kelvaran
