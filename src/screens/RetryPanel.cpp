#include "screens/RetryPanel.h"

#include <string>

#include "battle/GameController.h"
#include "battle/MainCamera.h"
#include "data/GameProperty.h"
#include "game/RuntimeGameobject.h"
#include "platform/core/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "replay/ReplayRecorder.h"
#include "screens/InGamePanel.h"
#include "screens/UIController.h"
#include "services/GACenter.h"

namespace Kelvaran {
namespace {
constexpr int kRetryBasePrice = 50;
}  // namespace

GameController* RetryPanel::Game() const { return gameController.get(); }

int RetryPanel::PriceFor(int retryCount) {
  int factor = 1;
  while (factor < retryCount) factor *= 2;
  return kRetryBasePrice * factor;
}

void RetryPanel::OnEnable() {
  BackButtonSupport::OnEnable();
  elapseTime = 0;
  pauseElaspTime = false;
  // The battle counts the offer before showing it, so a run's one offer sees 1.
  GameController* game = Game();
  const int offers = game ? game->retryCount : 1;
  requiredRubi = PriceFor(offers);
  if (rubyText) rubyText->SetText(std::to_string(requiredRubi));
  if (watchButton) watchButton->interactable = offers < 2;
  SetGauge(1);
  SetBlur(true);
}

void RetryPanel::OnDisable() {
  BackButtonSupport::OnDisable();
  SetBlur(false);
}

void RetryPanel::SetGauge(float fraction) {
  if (gaugeBar) gaugeBar->transform().SetLocalScale({fraction, 1, 1});
}

void RetryPanel::Update() {
  if (pauseElaspTime) return;
  if (elapseTime > maxGagueTime) {
    SetGauge(0);
    BackAction();
    return;
  }
  // Game seconds: at the battle's 1.3 the offer lasts about 3.85 real seconds.
  elapseTime += engine::Time::deltaTime();
  SetGauge((maxGagueTime - elapseTime) / maxGagueTime);
}

void RetryPanel::RetryByRubi() {
  pauseElaspTime = true;
  // Already paid: a second press behind the prompt must not charge again.
  if (didBuyRetryTicket) return;
  GameProperty& profile = GameProperty::Instance();
  if (profile.GetRubi() < requiredRubi) return;
  profile.AddRubi(-requiredRubi, "retry");
  didBuyRetryTicket = true;
  GACenter::Instance().LogEvent(GACenter::CATEGORY::GAME, "retryByRubi");
  ShowClickToStart();
}

void RetryPanel::RetryByAd() {
  pauseElaspTime = true;
  // Logs "ads_retry" and asks for the advertisement; the notice says when none is ready.
  if (GameController* game = Game()) game->WatchAdForRetry();
}

void RetryPanel::ShowClickToStart() {
  if (uiController && uiController->clickToStartPanel) {
    uiController->clickToStartPanel->SetActive(true);
    return;
  }
  if (GameController* game = Game()) game->Retry();
}

void RetryPanel::BackAction() {
  // Paid: the offer stays on the stack under the prompt, so the back key lands here; it must not close.
  if (didBuyRetryTicket) return;
  ReplayRecorder::Instance().SecondChanceDeclined();
  gameObject().SetActive(false);
  GameController* game = Game();
  InGamePanel* panel = RuntimeGameobject::Instance().ingamePanel.get();
  if (panel && panel->missionPanel) panel->missionPanel->SetActive(true);
  GameProperty::Instance().AddGamePlayCount();
  ApplyReviewRule(game ? game->Score() : 0);
}

void RetryPanel::CloseForRetry() {
  gameObject().SetActive(false);
  didBuyRetryTicket = false;
}

void RetryPanel::ApplyReviewRule(int score) {
  GameProperty& profile = GameProperty::Instance();
  if (profile.GetDidRate()) return;
  const int prompts = profile.GetNumRatePopup();
  const int total = profile.GetTotalScore();
  const char* action = nullptr;
  if (prompts == 0 && total > 30) {
    action = "RATE_1";
  } else if (prompts == 1 && (score >= 30 || total > 300)) {
    action = "RATE_2";
  } else {
    return;
  }
  profile.SetNumRatePopup(prompts + 1);
  if (GameController* game = Game()) game->ShowAndroidReview();
  GACenter::Instance().LogEvent(GACenter::CATEGORY::SYSTEM, action);
}

void RetryPanel::SetBlur(bool enabled) {
  GameController* game = Game();
  if (game && game->mainCamera) game->mainCamera->SetBlur(enabled);
}

}  // namespace Kelvaran
