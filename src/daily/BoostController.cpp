/*
 * Shows how long the ruby boost still runs and answers whether one is running. Refresh derives
 * bBoost, the button and the text from the end time held in AttendanceController, and sets that
 * end time back to 0 once no time remains. Update and Boosting look at it first, so an idle widget
 * does no further work.
 */
#include "daily/BoostController.h"

#include <string>

#include "battle/InformText.h"
#include "daily/AttendanceController.h"
#include "game/RuntimeGameobject.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "startup/ServerClock.h"
#include "services/AdMobRewardADController.h"

namespace Kelvaran {

void BoostController::Awake() { RuntimeGameobject::Instance().boostController = this; }

void BoostController::Start() {
  // No boost can start before the server time is known.
  gameObject().SetActive(ServerClock::Instance().Known());
}

void BoostController::OnEnable() { Refresh(); }

void BoostController::Update() {
  if (AttendanceController::Instance().boostEndTimeStamp != 0) Refresh();
}

void BoostController::Refresh() {
  AttendanceController& clock = AttendanceController::Instance();
  const long long remaining = clock.BoostRemaining();
  bBoost = remaining > 0;
  if (button) button->interactable = !bBoost;
  if (bBoost) {
    // 125 seconds left are shown as "2:05 left"; the added "0" keeps the seconds at two digits.
    const long long seconds = remaining % 60;
    if (timeText) {
      timeText->SetText(std::to_string(remaining / 60) + ":" + (seconds < 10 ? "0" : "") + std::to_string(seconds) +
                        " left");
      timeText->SetColor(RUNNING_COLOR);
    }
    return;
  }
  // Marks the boost as over, so Update stops refreshing until a new end time is set.
  clock.boostEndTimeStamp = 0;
  if (timeText) {
    timeText->SetText("00:00");
    timeText->SetColor(IDLE_COLOR);
  }
}

bool BoostController::Boosting() {
  // bBoost is tested too, so a flag left true after the end time went to 0 is still corrected.
  if (AttendanceController::Instance().boostEndTimeStamp != 0 || bBoost) Refresh();
  return bBoost;
}

void BoostController::ShowAds() {
  if (!bBoost) WatchAdForBoost();
}

void BoostController::WatchAdForBoost() {
  AdMobRewardADController::Instance().Show(AdMobRewardADController::RUBI_BOOST);
}

}  // namespace Kelvaran
