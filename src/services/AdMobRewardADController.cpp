/*
 * Keeps one rewarded advertisement at hand and turns its reward notice into a payment. Show arms
 * the reward and opens the advertisement; the notice takes the armed flag on the network's thread
 * and queues Pay, which looks up the registered reward on the main thread. Closing the
 * advertisement notes the time and loads a fresh one.
 */
#include "services/AdMobRewardADController.h"

#include <limits>
#include <string>

#include "platform/core/Debug.h"
#include "platform/core/MainThreadDispatcher.h"
#include "platform/core/Time.h"
#include "platform/core/Trace.h"
#include "platform/services/AdNetwork.h"
#include "platform/services/Settings.h"
#include "services/FloatingNotice.h"
#include "services/RewardedAdReward.h"

namespace Kelvaran {

AdMobRewardADController::AdMobRewardADController() = default;
AdMobRewardADController::~AdMobRewardADController() = default;

void AdMobRewardADController::InitMobileAds() {
  engine::ads::MobileAds::Initialize([] { AdMobRewardADController::Instance().CreateAndLoadRewardedAd(true); });
}

// With true a new advertisement replaces the old one and loads at once; with false the existing
// one is loaded again, unless bLoading is set. That flag stays set after a successful load and is
// cleared by a close, a failed load or a new creation.
void AdMobRewardADController::CreateAndLoadRewardedAd(bool bCreate) {
  if (bCreate) {
    rewardedAd = std::make_unique<engine::ads::RewardedAd>(
        engine::Settings::GetString("ads.rewardedUnitId", "zorblast-rewarded"));
    rewardedAd->OnAdLoaded = [] {};
    rewardedAd->OnUserEarnedReward = [this](const engine::ads::Reward&) { OnUserEarnedReward(); };
    rewardedAd->OnAdClosed = [] {
      AdMobRewardADController& self = AdMobRewardADController::Instance();
      self.closedAt_ = engine::Time::realtimeSinceStartupAsDouble();
      self.bLoading = false;
      self.CreateAndLoadRewardedAd(true);
    };
    rewardedAd->OnAdFailedToLoad = [](const std::string&) { AdMobRewardADController::Instance().bLoading = false; };
    bLoading = false;
  } else if (bLoading) {
    return;
  }
  if (!rewardedAd) return;
  rewardedAd->LoadAd(engine::ads::AdRequest{});
  bLoading = true;
}

void AdMobRewardADController::Show(REWARD_TYPE type) {
  rewardType = type;
  if (rewardedAd && rewardedAd->IsLoaded()) {
    // The type is stored before the flag, and both before Show, because the notice reads the flag
    // first and then trusts the type. It has its own copy since rewardType also changes when no
    // advertisement is ready.
    armedType_.store(type);
    rewardArmed_.store(true);
    rewardedAd->Show();
    return;
  }
  if (FloatingNotice* notice = notReadyNotice.get()) notice->ShowText("Ad not ready yet...");
  CreateAndLoadRewardedAd(false);
}

void AdMobRewardADController::OnUserEarnedReward() {
  // A second notice for the same showing finds the flag taken.
  if (!rewardArmed_.exchange(false)) return;
  const int type = armedType_.load();
  // The type travels by value, so a later Show cannot change what this notice pays.
  engine::MainThreadDispatcher::Enqueue([type] { AdMobRewardADController::Instance().Pay(type); });
}

void AdMobRewardADController::Register(REWARD_TYPE type, std::unique_ptr<RewardedAdReward> reward) {
  rewards_[type] = std::move(reward);
}

void AdMobRewardADController::Pay(int type) {
  const auto found = rewards_.find(type);
  if (found == rewards_.end() || !found->second) {
    engine::Debug::LogError("rewarded advertisement: no reward for type " + std::to_string(type));
    engine::Trace::Event("ad", {{"kind", "rewarded"}, {"paid", type}, {"unknown", true}});
    return;
  }
  found->second->Pay();
}

double AdMobRewardADController::SecondsSinceRewardedAd() const {
  if (rewardedAd && rewardedAd->IsShowing()) return 0;
  // No close yet. Otherwise an advertisement closed at 100 s gives 30 at 130 s.
  if (closedAt_ < 0) return std::numeric_limits<double>::infinity();
  return engine::Time::realtimeSinceStartupAsDouble() - closedAt_;
}

void AdMobRewardADController::ResetForTests() {
  closedAt_ = -1;
  rewardedAd.reset();
  bLoading = false;
  rewardType = CHARGE_RUBI;
  rewardArmed_.store(false);
  rewards_.clear();
  notReadyNotice.reset();
}

}  // namespace Kelvaran
