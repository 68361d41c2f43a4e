// The home screen between runs: best and total scores, rubies, the player's rank with its badge, and
// the controls that lead to a run, the shop, the settings, the leaderboard and the free drops.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "screens/ScreenPanel.h"

namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui

namespace Kelvaran {

class MainPanel : public ScreenPanel {
 public:
  // Green (signed-in) or gray leaderboard and achievement buttons.
  void ToggleGPGButtons(bool bLogin);
  // The player's leaderboard rank, with the change since the last rank shown and its badge.
  void SetRank(int rank);
  void StartButtonAction();
  // A free coin or ruby over the hero's head, while the profile has free drops left.
  void RewardButtonAction();
  void WatchAdButtonAction();
  void MoreGameAction();
  void ShareButtonAction();

  // The index into rankSprites of a rank's badge. Ranks beyond the last tier get the first badge.
  static int RankTier(int rank);
  // The change marker appended to the rank text: the rank number went down (the player climbed) in
  // red with an up arrow, up in aqua with a down arrow; empty without a previous rank or a change.
  static std::string RankChangeMarker(int previousRank, int rank);
  // The localised word and the rank, or "---" while none is known, one space apart whatever spacing
  // the table's word carries: "Rank 7", "Rank ---".
  static std::string RankLabel(int rank);

  engine::Ref<engine::GameObject> grayRankButton, grayAchivementButton;
  engine::Ref<engine::GameObject> greenRankButton, greenAchivementButton;
  engine::Ref<engine::GameObject> shopNewMark;
  engine::Ref<engine::GameObject> rankActivityIndicatorView;
  engine::Ref<engine::GameObject> rewardButton;
  engine::Ref<engine::ui::Text> rankText, bestScoreText, rubiText, totalScoreText;
  engine::Ref<engine::ui::Image> rankImage;
  engine::Ref<engine::GameObject> tooltipRankButton;
  std::vector<std::string> rankSprites;
  engine::Ref<engine::GameObject> recommandAppsPanel;

 protected:
  void Awake() override;
  void Start() override;
  void OnEnable() override;
  bool WantsUpdate() const override { return false; }

 private:
  void ShowScores();
  void RefreshRewardButton();
};

}  // namespace Kelvaran
