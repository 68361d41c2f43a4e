/*
 * Turns a reward into a bought retry and shows the prompt, after checking that the offer is still
 * on screen.
 */
#include "screens/RetryGameReward.h"

#include "platform/core/GameObject.h"
#include "platform/core/Trace.h"
#include "screens/RetryPanel.h"
#include "screens/UIController.h"
#include "services/GACenter.h"

namespace Kelvaran {

RetryGameReward::RetryGameReward(engine::Ref<RetryPanel> retryPanel, engine::Ref<UIController> uiController)
    : retryPanel_(retryPanel), uiController_(uiController) {}

void RetryGameReward::Pay() {
  RetryPanel* retry = retryPanel_.get();
  if (!retry || !retry->gameObject().activeInHierarchy()) {
    engine::Trace::Event("ad", {{"kind", "rewarded"}, {"paid", "RETRY_GAME"}, {"ignored", true}});
    return;
  }
  // Set before the prompt appears: from here RetryPanel's BackAction returns early and RetryByRubi
  // charges nothing, so the paid offer can be neither declined nor paid twice.
  retry->didBuyRetryTicket = true;
  engine::Trace::Event("ad", {{"kind", "rewarded"}, {"paid", "RETRY_GAME"}});
  UIController* ui = uiController_.get();
  if (ui && ui->clickToStartPanel) ui->clickToStartPanel->SetActive(true);
  GACenter::Instance().LogEvent(GACenter::CATEGORY::ADS, "retry_game");
}

}  // namespace Kelvaran
