// The end of a run: records the best and total score, counts the score up and leads back to the main
// screen (back key), to a new run or to the costume shop.
#pragma once
#include <functional>

#include "screens/BackButtonSupport.h"

namespace engine::ui {
class Text;
}

namespace Kelvaran {

class NumberCounter;

class GameoverPanel : public BackButtonSupport {
 public:
  void Show();
  void Hide();
  void StartScoreCounter();
  void ShowInterstitialAndRate();
  void ShowInterstitial();
  void ShareButtonAction();
  void CostumeButtonAction();
  // Back key at game over: the scene reloads, which is the way to the main screen.
  void BackAction() override;

  engine::Ref<engine::ui::Text> scoreText;
  engine::Ref<engine::ui::Text> bestScoreText;
  engine::Ref<engine::GameObject> newReword;
  engine::Ref<NumberCounter> numberCounter;
  engine::Ref<engine::GameObject> costumePanelObject;

  static constexpr float COUNTER_DELAY = 0.2f;
  static constexpr float COUNT_DURATION = 0.3f;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  // The run's score text, top bar and battle controls, which a live run shows and the game over covers.
  void ShowRunHud(bool shown);
  void SetBlur(bool enabled);
  int score_ = 0;
};

}  // namespace Kelvaran
