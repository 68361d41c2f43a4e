#include "screens/ChargePanel.h"

#include "data/Util.h"
#include "platform/ui/Text.h"

namespace Kelvaran {

void ChargePanel::Start() {
  if (chargeText) chargeText->SetText(Util::Format(Util::LocalizedText("watch_ads_message"), {"3"}));
}

void ChargePanel::WatchAD() {
  // The rewarded advertisement (CHARGE_RUBI) is not built yet, so no reward can come; the panel closes.
  BackAction();
}

}  // namespace Kelvaran
