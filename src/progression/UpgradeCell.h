// One upgrade track on the upgrade screen: its level as lit pips (one pip shown per level the track
// has), the next level's price, the max mark at the top level, the buy button and the advertisement
// for rubies.
//
// Trace event "upgrade" {track, level, price} when a level is bought.
#pragma once
#include "platform/core/Component.h"
#include "progression/UpgradeInfo.h"

namespace engine::ui {
class Text;
}

namespace Kelvaran {

class UpgradeCell : public engine::Component {
 public:
  // Buys the next level when there is one, the best score reaches the level's constraintScore and the
  // rubies cover its price: the level and the payment are stored in one profile transaction. A press
  // refused for the score or the rubies says so in the alert (the score needed, or the rubies missing).
  void BuyUsingDaimond();
  // Rubies for a rewarded advertisement; buys nothing by itself.
  void WatchAD();
  // The advertising layer's ruby offer (CHARGE_RUBI).
  void WatchAdForRubies();
  // Reads the stored level: the records, the price or the max mark, the pips.
  void Refresh();

  int upgradeType = UpgradeInfo::ATTACK_SPEED;
  const UpgradeInfo* currentUpgradeInfo = nullptr;
  const UpgradeInfo* nextUpgradeInfo = nullptr;
  engine::Ref<engine::ui::Text> daimondText;
  engine::Ref<engine::GameObject> progressParentView;
  engine::Ref<engine::GameObject> maxButton;
  engine::Ref<engine::ui::Text> goldText;
  engine::Ref<engine::ui::Text> constraintScoreText;

 protected:
  void Start() override;
  bool WantsUpdate() const override { return false; }

 private:
  void LevelUp();
  // The levels a player can buy on the track: its records after the base level.
  int Levels() const;
  // The stored level clamped to the track.
  int Level() const;
};

}  // namespace Kelvaran
