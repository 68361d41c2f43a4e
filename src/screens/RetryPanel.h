// The one second chance of a run: pay rubies (or watch an advertisement) before the gauge runs out.
#pragma once
#include "screens/BackButtonSupport.h"

namespace Kelvaran {

class GameController;
class UIController;

class RetryPanel : public BackButtonSupport {
 public:
  void RetryByRubi();
  void RetryByAd();
  // Closes the offer; unless the retry was bought, the run ends (mission panel, play counted).
  void BackAction() override;

  engine::Ref<UIController> uiController;
  engine::Ref<GameController> gameController;
  int requiredRubi = 50;
  float elapseTime = 0;
  float maxGagueTime = 5;
  bool pauseElaspTime = false;
  bool didBuyRetryTicket = false;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  // The scene's controller, else the registered one.
  GameController* Game() const;
  // The battle camera's blur behind the offer.
  void SetBlur(bool enabled);
};

}  // namespace Kelvaran
