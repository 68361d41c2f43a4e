// Rewarded advertisements the player chooses to watch: rubies, the run's second chance, new daily
// missions or the ruby boost. Not governed by the remote switch.
//
// Each reward is paid by the feature that owns it (services/RewardedAdReward.h), registered here for its
// type; this controller only dispatches. The network sends the reward notice on a thread of its own;
// the notice only hands the reward type to the main-thread dispatcher, which pays it there. A notice that
// comes twice for one showing pays once. A type without a registered reward is reported: the trace event
// "ad" {kind: "rewarded", paid: the type's number, unknown: true} and an error line.
#pragma once
#include <atomic>
#include <map>
#include <memory>

#include "data/Singleton.h"
#include "platform/core/Ref.h"

namespace engine::ads {
class RewardedAd;
}

namespace Kelvaran {

class FloatingNotice;
class RewardedAdReward;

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

  // Who pays the reward of type from now on; a scene reload registers anew and replaces it.
  void Register(REWARD_TYPE type, std::unique_ptr<RewardedAdReward> reward);
  // Pays the reward of type on the main thread, or reports a type that has none.
  void Pay(int type);
  // Real seconds since a rewarded advertisement last closed: 0 while one shows, infinity when none has
  // shown in this process. The interstitials keep their distance by it.
  double SecondsSinceRewardedAd() const;

  REWARD_TYPE rewardType = CHARGE_RUBI;
  std::unique_ptr<engine::ads::RewardedAd> rewardedAd;
  bool bLoading = false;
  // Where "Ad not ready yet..." is shown (the scene's floating notice; wired by the scene builder).
  engine::Ref<FloatingNotice> notReadyNotice;

  // Test fixtures: no advertisement, nothing loading, no reward or notice registered.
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
  std::map<int, std::unique_ptr<RewardedAdReward>> rewards_;
  // Real time of the last close; negative before the first.
  double closedAt_ = -1;
};

}  // namespace Kelvaran
