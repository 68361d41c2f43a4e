/*
 * Both answers hide the panel and log their own event; rating first asks the battle controller for
 * the review flow, skipped when there is no controller.
 */
#include "screens/RatePanel.h"

#include "battle/GameController.h"
#include "game/RuntimeGameobject.h"
#include "services/GACenter.h"

namespace Kelvaran {

void RatePanel::RateAction() {
  if (GameController* game = RuntimeGameobject::Instance().gameController.get()) game->ShowAndroidReview();
  gameObject().SetActive(false);
  GACenter::Instance().LogEvent(GACenter::CATEGORY::UI, "rate_ok");
}

void RatePanel::LaterAction() {
  gameObject().SetActive(false);
  GACenter::Instance().LogEvent(GACenter::CATEGORY::UI, "rate_cancel");
}

}  // namespace Kelvaran
