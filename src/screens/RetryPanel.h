// The one second chance of a run: pay rubies (or watch an advertisement) before the gauge runs out.
// A paid retry shows the click-to-start prompt; the run resumes at its tap.
#pragma once
#include <functional>

#include "screens/BackButtonSupport.h"

namespace engine::ui {
class Button;
class Text;
}  // namespace engine::ui

namespace Kelvaran {

class GameController;
class UIController;

class RetryPanel : public BackButtonSupport {
 public:
  void RetryByRubi();
  void RetryByAd();
  // Declines the offer: the run ends (mission panel, play counted, review rule). Once the retry is paid
  // it does nothing: the click-to-start prompt is then the only way on, and nothing paid is thrown away.
  void BackAction() override;
  // Closes the offer as taken, when the run resumes after a paid retry.
  void CloseForRetry();

  // The review prompt after a declined offer, for the finished run's score; never once the player has
  // rated (GameProperty.GetDidRate).
  void ApplyReviewRule(int score);

  // The price for the run's retryCount: 50 times the smallest power of two not below it.
  static int PriceFor(int retryCount);

  engine::Ref<UIController> uiController;
  engine::Ref<GameController> gameController;
  engine::Ref<engine::ui::Button> rubyButton;
  engine::Ref<engine::ui::Button> watchButton;
  engine::Ref<engine::ui::Text> rubyText;
  engine::Ref<engine::GameObject> gaugeBar;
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
  GameController* Game() const;
  // The battle camera's blur behind the offer.
  void SetBlur(bool enabled);
  void SetGauge(float fraction);
  // The prompt that resumes the run; without one in the scene the run resumes at once.
  void ShowClickToStart();
};

}  // namespace Kelvaran
