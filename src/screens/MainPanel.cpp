/*
 * Fills the home screen from the stored profile and handles its buttons. Start does the one-time
 * part and leaves the rank blank until SetRank brings a number, while OnEnable redraws scores,
 * rubies, the shop mark and the free-drop button at each showing, since a run or a purchase may
 * have changed them. GameProperty holds the state the methods share: SetRank compares with the
 * rank stored there before replacing it, and RewardButtonAction spends the allowance that
 * RefreshRewardButton reads.
 */
#include "screens/MainPanel.h"

#include "battle/Background.h"
#include "battle/GameCenter.h"
#include "battle/GameController.h"
#include "battle/Hero.h"
#include "costumes/ItemManager.h"
#include "data/GameProperty.h"
#include "data/Util.h"
#include "game/RuntimeGameobject.h"
#include "platform/core/Random.h"
#include "platform/services/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "screens/WelcomeShare.h"
#include "platform/services/AdNetwork.h"
#include "services/AdMobController.h"
#include "services/AdMobRewardADController.h"
#include "services/AudioController.h"
#include "services/GACenter.h"
#include "services/GooglePlayServiceController.h"

namespace Kelvaran {

void MainPanel::Awake() { RuntimeGameobject::Instance().mainPanel = this; }

void MainPanel::Start() {
  AdMobController::Instance().ShowStartInterstitial();
  ToggleGPGButtons(GooglePlayServiceController::Instance().IsAuthenticate());
  // Rank 0 stands for unknown, so the text ends in "---". The badge stays hidden with it, and the
  // tooltip shows, until SetRank reverses both.
  if (rankText) rankText->SetText(RankLabel(0));
  ShowScores();
  if (rankImage) rankImage->gameObject().SetActive(false);
  SetActive(tooltipRankButton, true);
}

void MainPanel::OnEnable() {
  ScreenPanel::OnEnable();
  AdMobController::Instance().ShowBottomBanner();
  // Plain on opening; the controller's refresh after a ruby change groups the digits.
  if (rubiText) rubiText->SetText(std::to_string(GameProperty::Instance().GetRubi()));
  ShowScores();
  if (AudioController* audio = RuntimeGameobject::Instance().audioController.get()) audio->PlayMainMusic();
  SetActive(shopNewMark, ItemManager::Instance().DiscoverNewCostume());
  RefreshRewardButton();
}

// A spent free-drop allowance greys the button out rather than leaving a control that does nothing.
void MainPanel::RefreshRewardButton() {
  if (!rewardButton) return;
  if (auto* button = rewardButton->GetComponent<engine::ui::Button>())
    button->interactable = GameProperty::Instance().GetConnectRewardCount() > 0;
}

void MainPanel::ShowScores() {
  GameProperty& profile = GameProperty::Instance();
  if (bestScoreText)
    bestScoreText->SetText(Util::LocalizedText("best_score") + ": " + Util::ToFormattedThousands(profile.GetBestScore()));
  if (totalScoreText)
    totalScoreText->SetText(Util::LocalizedText("total_score") + ": " +
                            Util::ToFormattedThousands(profile.GetTotalScore()));
}

// Both pairs are set from the same flag, so the green and gray buttons are not on screen together.
void MainPanel::ToggleGPGButtons(bool bLogin) {
  SetActive(greenRankButton, bLogin);
  SetActive(greenAchivementButton, bLogin);
  SetActive(grayRankButton, !bLogin);
  SetActive(grayAchivementButton, !bLogin);
}

// The bounds are inclusive and tested in rising order, so the first match wins: rank 75 fails the
// test for 50, passes the one for 100 and gets tier 3. A rank of 0 or less shares tier 1 with
// ranks 2 to 10.
int MainPanel::RankTier(int rank) {
  if (rank <= 0) return 1;
  if (rank == 1) return 0;
  if (rank <= 10) return 1;
  if (rank <= 50) return 2;
  if (rank <= 100) return 3;
  if (rank <= 300) return 4;
  if (rank <= 500) return 5;
  if (rank <= 1000) return 6;
  return 0;
}

std::string MainPanel::RankChangeMarker(int previousRank, int rank) {
  if (previousRank == 0) return "";
  // A smaller rank number is better, so the old rank comes first: from 12 to 7 gives 5 and an up
  // arrow, from 7 to 12 gives -5, shown as 5 with a down arrow.
  const int d = previousRank - rank;
  if (d > 0) return "(<color=red>▲" + std::to_string(d) + "</color>)";
  if (d < 0) return "(<color=aqua>▼" + std::to_string(-d) + "</color>)";
  return "";
}

std::string MainPanel::RankLabel(int rank) {
  std::string word = Util::LocalizedText("rank");
  while (!word.empty() && (word.back() == ' ' || word.back() == '\t')) word.pop_back();
  return word + " " + (rank > 0 ? std::to_string(rank) : std::string("---"));
}

void MainPanel::SetRank(int rank) {
  SetActive(rankActivityIndicatorView, false);
  GameProperty& profile = GameProperty::Instance();
  std::string text = RankLabel(rank);
  // The marker needs the old rank, so it is built before SetRanking below overwrites it; the other
  // way round the difference would be 0 and no marker would appear.
  text += RankChangeMarker(profile.GetRanking(), rank);
  if (rankText) rankText->SetText(text);
  profile.SetRanking(rank);
  SetActive(tooltipRankButton, false);
  if (!rankImage) return;
  rankImage->gameObject().SetActive(true);
  const int tier = RankTier(rank);
  // RankTier is never negative, so the upper bound is enough. With too few sprites the badge keeps
  // the picture it had.
  if (tier < static_cast<int>(rankSprites.size())) rankImage->SetSprite(rankSprites[tier]);
}

void MainPanel::StartButtonAction() {
  auto& registry = RuntimeGameobject::Instance();
  gameObject().SetActive(false);
  if (registry.gameController) registry.gameController->StartGame();
  if (registry.background) registry.background->PlayEnterBattleAnimation();
}

void MainPanel::RewardButtonAction() {
  GameProperty& profile = GameProperty::Instance();
  const int left = profile.GetConnectRewardCount();
  if (left <= 0) return;
  // The allowance is written back before the refresh, because RefreshRewardButton reads it from
  // the profile; using the last drop therefore disables the button at once.
  profile.SetConnectRewardCount(left - 1);
  RefreshRewardButton();
  const int r = engine::Random::Range(0, 1000);
  auto& registry = RuntimeGameobject::Instance();
  GameController* game = registry.gameController.get();
  Hero* hero = registry.hero.get();
  if (!game || !hero || !hero->headPostionObject) return;
  const engine::Vector3 at = hero->headPostionObject->transform().position();
  // The roll is out of 1000, so the probability is in thousandths: a value of 50 would give a ruby
  // in about one of 20 drops and a coin otherwise.
  if (r < GameCenter::Instance().rubiDropProbability)
    game->DropRubi(at, "free_drop");
  else
    game->DropCoin(at, "free_drop");
}

void MainPanel::WatchAdButtonAction() {
  // Logged before the advertisement is requested, so the event counts taps and not finished views.
  GACenter::Instance().LogEvent(GACenter::CATEGORY::UI, "ads_chage_from_main");
  AdMobRewardADController::Instance().Show(AdMobRewardADController::CHARGE_RUBI);
}

void MainPanel::MoreGameAction() {
  if (engine::Application::isDevelopmentBuild()) engine::ads::MobileAds::OpenAdInspector();
  SetActive(recommandAppsPanel, true);
  GACenter::Instance().LogEvent(GACenter::CATEGORY::UI, "main_recommandApps");
}

void MainPanel::ShareButtonAction() { WelcomeShare::Share(); }

}  // namespace Kelvaran
