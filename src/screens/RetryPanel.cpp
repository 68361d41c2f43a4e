#include "screens/RetryPanel.h"

#include "battle/GameController.h"
#include "battle/MainCamera.h"
#include "battle/RuntimeGameobject.h"
#include "data/GameProperty.h"
#include "platform/core/Time.h"
#include "screens/InGamePanel.h"
#include "services/GACenter.h"

namespace Kelvaran {
namespace {
constexpr int kRetryBasePrice = 50;
}  // namespace

GameController* RetryPanel::Game() const {
  return gameController ? gameController.get() : RuntimeGameobject::Instance().gameController.get();
}

void RetryPanel::OnEnable() {
  BackButtonSupport::OnEnable();
  elapseTime = 0;
  pauseElaspTime = false;
  // The price doubles with every offer of the run; a run gets one, so it is the base price.
  GameController* game = Game();
  const int offers = game ? game->retryCount : 1;
  int factor = 1;
  while (factor < offers) factor *= 2;
  requiredRubi = kRetryBasePrice * factor;
  SetBlur(true);
}

void RetryPanel::OnDisable() {
  BackButtonSupport::OnDisable();
  SetBlur(false);
}

void RetryPanel::Update() {
  if (pauseElaspTime) return;
  if (elapseTime > maxGagueTime) {
    BackAction();
    return;
  }
  elapseTime += engine::Time::deltaTime();
}

void RetryPanel::RetryByRubi() {
  pauseElaspTime = true;
  GameProperty& profile = GameProperty::Instance();
  if (profile.GetRubi() < requiredRubi) return;
  profile.AddRubi(-requiredRubi);
  didBuyRetryTicket = true;
  GACenter::Instance().LogEvent(GACenter::CATEGORY::GAME, "retryByRubi");
  if (GameController* game = Game()) game->Retry();
}

void RetryPanel::RetryByAd() {
  pauseElaspTime = true;
  // Logs the request and asks for the advertisement; the notice says when none is ready.
  if (GameController* game = Game()) game->WatchAdForRetry();
}

void RetryPanel::BackAction() {
  gameObject().SetActive(false);
  if (!didBuyRetryTicket) {
    GameController* game = Game();
    InGamePanel* panel = game ? game->IngamePanel() : RuntimeGameobject::Instance().ingamePanel.get();
    if (panel && panel->missionPanel) panel->missionPanel->SetActive(true);
    GameProperty::Instance().AddGamePlayCount();
  }
  didBuyRetryTicket = false;
}

void RetryPanel::SetBlur(bool enabled) {
  GameController* game = Game();
  if (game && game->mainCamera) game->mainCamera->SetBlur(enabled);
}

}  // namespace Kelvaran
