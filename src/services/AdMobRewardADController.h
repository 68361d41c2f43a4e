// Rewarded advertisements the player chooses to watch: rubies, the run's second chance, new daily
// missions or the ruby boost. Not governed by the remote switch.
//
// The network sends the reward notice on a thread of its own; the notice only picks the handler of the
// reward type and hands it to the main-thread dispatcher. A notice that comes twice for one showing
// pays once.
#pragma once
#include <atomic>
#include <memory>

#include "data/Singleton.h"

namespace engine::ads {
class RewardedAd;
}

namespace Kelvaran {

class AdMobRewardADController : public Singleton<AdMobRewardADController> {
 public:
  enum REWARD_TYPE : int { CHARGE_RUBI = 0, RETRY_GAME = 1, NEW_MISSION = 2, RUBI_BOOST = 3 };
  // The CHARGE_RUBI amount: uniform in [MIN, MAX).
  static constexpr int CHARGE_RUBI_MIN = 30;
  static constexpr int CHARGE_RUBI_MAX = 120;

  void InitMobileAds();
  void CreateAndLoadRewardedAd(bool bCreate);
  // Shows the rewarded advertisement for type, or the notice "Ad not ready yet..." and a load.
  void Show(REWARD_TYPE type);

  // The handlers, run on the main thread.
  void RewardChargeRubi();
  void RewardRetryGame();
  void RewardNewMission();
  void RewardRubiBoost();

  REWARD_TYPE rewardType = CHARGE_RUBI;
  std::unique_ptr<engine::ads::RewardedAd> rewardedAd;
  bool bLoading = false;

  // Test fixtures: no advertisement, nothing loading.
  void ResetForTests();

 private:
  friend class Singleton<AdMobRewardADController>;
  AdMobRewardADController();
  ~AdMobRewardADController() override;
  // Worker thread: the network's reward notice.
  void OnUserEarnedReward();
  // Set when an advertisement opens, taken by its first reward notice.
  std::atomic<bool> rewardArmed_{false};
  std::atomic<int> armedType_{CHARGE_RUBI};
};

}  // namespace Kelvaran
