/*
 * Closes a run in timed steps. Show books the result and activates the panel, a delayed call
 * starts the score counter, and a second one asks for the interstitial. Update copies the
 * counter's number into the score text each frame. Enabling and disabling the panel switch the
 * blur and the run's HUD, so these follow every way of opening or closing it.
 */
#include "screens/GameoverPanel.h"

#include <string>

#include "battle/GameCenter.h"
#include "battle/GameController.h"
#include "battle/MainCamera.h"
#include "costumes/CostumePanel.h"
#include "data/GameProperty.h"
#include "game/RuntimeGameobject.h"
#include "platform/core/Random.h"
#include "platform/core/SceneManager.h"
#include "platform/ui/Text.h"
#include "screens/InGamePanel.h"
#include "screens/NumberCounter.h"
#include "screens/Palette.h"
#include "screens/WelcomeShare.h"
#include "services/AdMobController.h"
#include "services/GACenter.h"
#include "services/GooglePlayServiceController.h"

namespace Kelvaran {
namespace {
GameController* Game() { return RuntimeGameobject::Instance().gameController.get(); }

InGamePanel* Ingame() { return RuntimeGameobject::Instance().ingamePanel.get(); }
}  // namespace

void GameoverPanel::SetBlur(bool enabled) {
  GameController* game = Game();
  if (game && game->mainCamera) game->mainCamera->SetBlur(enabled);
}

// Does nothing without an in-game panel, and tests each part on its own because the references may
// be unset.
void GameoverPanel::ShowRunHud(bool shown) {
  InGamePanel* panel = Ingame();
  if (!panel) return;
  if (panel->scoreText) panel->scoreText->gameObject().SetActive(shown);
  if (panel->topPanel) panel->topPanel->SetActive(shown);
  // Drawn under the game over, the skill button would pass for a live control.
  if (panel->bottomPanel) panel->bottomPanel->SetActive(shown);
}

void GameoverPanel::OnEnable() {
  BackButtonSupport::OnEnable();
  ShowRunHud(false);
  SetBlur(true);
}

// Undoes what OnEnable did, so hiding the panel by any path brings the HUD back and clears the
// blur.
void GameoverPanel::OnDisable() {
  BackButtonSupport::OnDisable();
  ShowRunHud(true);
  if (newReword) newReword->SetActive(false);
  SetBlur(false);
}

void GameoverPanel::Show() {
  GameCenter& center = GameCenter::Instance();
  center.gameCount += 1;
  center.totalGameCount += 1;
  const GameController* game = Game();
  // The score is fixed here; the record, the total and the later count all use this value. Without
  // a controller it is 0.
  score_ = game ? game->Score() : 0;
  // The previous run's count must not show until this one starts.
  if (numberCounter) numberCounter->StartCount(0, 0, numberCounter->duration);
  // Runs OnEnable, which puts the panel on the back-key stack, hides the HUD and blurs the camera.
  gameObject().SetActive(true);

  GameProperty& profile = GameProperty::Instance();
  GACenter& analytics = GACenter::Instance();
  // Equalling the best score is no record.
  const bool record = profile.GetBestScore() < score_;
  if (record) {
    profile.SetBestScore(score_);
    analytics.LogEvent(GACenter::CATEGORY::GAME, "best_record");
    GooglePlayServiceController::Instance().CheckAchivementForCombo(score_);
  }
  if (scoreText) scoreText->SetColor(record ? Palette::recordScore : engine::Color::white());
  if (newReword) newReword->SetActive(record);
  profile.AddTotalScore(score_);
  analytics.LogEventWithValue(GACenter::CATEGORY::GAME, "gameover", "score", score_);
  // Read again after the possible update above: with a best of 120 and a score of 150 it shows
  // 150.
  if (bestScoreText) bestScoreText->SetText(std::to_string(profile.GetBestScore()));
  GooglePlayServiceController::Instance().RecordScore(score_);
  // The count starts 0.2 s after Show and lasts 0.3 s. The interstitial is due 0.1 to 0.3 s after
  // the count starts, so about 0.3 to 0.5 s after Show.
  Invoke([this] { StartScoreCounter(); }, COUNTER_DELAY);
}

void GameoverPanel::StartScoreCounter() {
  if (numberCounter) numberCounter->StartCount(0, score_, COUNT_DURATION);
  // A player who plays again at once starts the next run before this is drawn: a draw of the looks.
  Invoke([this] { ShowInterstitialAndRate(); }, engine::Random::Looks().Range(0.1f, 0.3f));
}

void GameoverPanel::ShowInterstitialAndRate() { ShowInterstitial(); }

void GameoverPanel::ShowInterstitial() { AdMobController::Instance().ShowInterstitial(); }

void GameoverPanel::ShareButtonAction() { WelcomeShare::Share(); }

void GameoverPanel::CostumeButtonAction() {
  // Hiding the in-game panel hides this panel with it.
  if (InGamePanel* panel = Ingame()) panel->gameObject().SetActive(false);
  if (costumePanelObject) {
    // Set before the shop is activated, so the flag is in place when the shop's enable step runs.
    if (auto* shop = costumePanelObject->GetComponent<CostumePanel>()) shop->bFromeIngame = true;
    costumePanelObject->SetActive(true);
  }
  if (GameController* game = Game()) game->PrepareCostumeShop();
}

// Replaces the base action, which would only hide the panel. Hiding it is still needed here, as
// the disable takes it off the back-key stack.
void GameoverPanel::BackAction() {
  engine::SceneManager::ReloadActiveScene();
  gameObject().SetActive(false);
}

// Between Show and the delayed start this writes the 0 that Show set in the counter.
void GameoverPanel::Update() {
  if (numberCounter && scoreText) scoreText->SetText(std::to_string(numberCounter->currentNumber()));
}

void GameoverPanel::Hide() { gameObject().SetActive(false); }

}  // namespace Kelvaran
