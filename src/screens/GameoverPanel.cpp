#include "screens/GameoverPanel.h"

#include "battle/GameCenter.h"
#include "battle/GameController.h"
#include "battle/MainCamera.h"
#include "battle/RuntimeGameobject.h"
#include "data/GameProperty.h"
#include "platform/ui/Text.h"
#include "services/GACenter.h"

namespace Kelvaran {
namespace {
void SetBlur(bool enabled) {
  GameController* game = RuntimeGameobject::Instance().gameController.get();
  if (game && game->mainCamera) game->mainCamera->SetBlur(enabled);
}
}  // namespace

void GameoverPanel::Show() {
  GameCenter& center = GameCenter::Instance();
  center.gameCount += 1;
  center.totalGameCount += 1;
  const GameController* game = RuntimeGameobject::Instance().gameController.get();
  const int score = game ? game->Score() : 0;
  gameObject().SetActive(true);
  SetBlur(true);

  GameProperty& profile = GameProperty::Instance();
  GACenter& analytics = GACenter::Instance();
  // Equalling the best score is no record.
  const bool record = profile.GetBestScore() < score;
  if (record) {
    profile.SetBestScore(score);
    analytics.LogEvent(GACenter::CATEGORY::GAME, "best_record");
  }
  if (scoreText) scoreText->SetColor(record ? engine::Color::yellow() : engine::Color::white());
  if (newReword) newReword->SetActive(record);
  profile.AddTotalScore(score);
  analytics.LogEventWithValue(GACenter::CATEGORY::GAME, "gameover", "score", score);
  if (bestScoreText) bestScoreText->SetText(std::to_string(profile.GetBestScore()));
  if (scoreText) scoreText->SetText(std::to_string(score));
}

void GameoverPanel::Hide() {
  gameObject().SetActive(false);
  if (newReword) newReword->SetActive(false);
  SetBlur(false);
}

}  // namespace Kelvaran
