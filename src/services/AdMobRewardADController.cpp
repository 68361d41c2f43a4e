#include "services/AdMobRewardADController.h"

#include <string>

#include "battle/InformText.h"
#include "data/GameProperty.h"
#include "data/Util.h"
#include "game/RuntimeGameobject.h"
#include "platform/core/MainThreadDispatcher.h"
#include "platform/core/Random.h"
#include "platform/core/Trace.h"
#include "platform/services/AdNetwork.h"
#include "platform/services/Settings.h"
#include "daily/AttendanceController.h"
#include "screens/AlertViewController.h"
#include "screens/MissionPanel.h"
#include "screens/InGamePanel.h"
#include "screens/RetryPanel.h"
#include "screens/UIController.h"
#include "services/GACenter.h"
#include "startup/ServerClock.h"

namespace Kelvaran {
namespace {

// New missions: reset and shown again while the mission screen shows, else the stored ones are reset.
void ResetMissionsForNewOnes(engine::GameObject* missionPanel) {
  if (MissionPanel* panel = missionPanel ? missionPanel->GetComponent<MissionPanel>() : nullptr;
      panel && missionPanel->activeInHierarchy()) {
    panel->ResetAndRefresh();
  } else {
    MissionPanel::LogicRest();
  }
}

}  // namespace

AdMobRewardADController::AdMobRewardADController() = default;
AdMobRewardADController::~AdMobRewardADController() = default;

void AdMobRewardADController::InitMobileAds() {
  engine::ads::MobileAds::Initialize([] { AdMobRewardADController::Instance().CreateAndLoadRewardedAd(true); });
}

void AdMobRewardADController::CreateAndLoadRewardedAd(bool bCreate) {
  if (bCreate) {
    rewardedAd = std::make_unique<engine::ads::RewardedAd>(
        engine::Settings::GetString("ads.rewardedUnitId", "zorblast-rewarded"));
    rewardedAd->OnAdLoaded = [] {};
    rewardedAd->OnUserEarnedReward = [this](const engine::ads::Reward&) { OnUserEarnedReward(); };
    rewardedAd->OnAdClosed = [] {
      AdMobRewardADController& self = AdMobRewardADController::Instance();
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
    armedType_.store(type);
    rewardArmed_.store(true);
    rewardedAd->Show();
    return;
  }
  if (InformText* notice = RuntimeGameobject::Instance().informText.get()) notice->ShowText("Ad not ready yet...");
  CreateAndLoadRewardedAd(false);
}

void AdMobRewardADController::OnUserEarnedReward() {
  // A second notice for the same showing finds the flag taken.
  if (!rewardArmed_.exchange(false)) return;
  const int type = armedType_.load();
  void (AdMobRewardADController::*handler)() = nullptr;
  switch (type) {
    case CHARGE_RUBI: handler = &AdMobRewardADController::RewardChargeRubi; break;
    case RETRY_GAME: handler = &AdMobRewardADController::RewardRetryGame; break;
    case NEW_MISSION: handler = &AdMobRewardADController::RewardNewMission; break;
    case RUBI_BOOST: handler = &AdMobRewardADController::RewardRubiBoost; break;
    default: return;
  }
  engine::MainThreadDispatcher::Enqueue([handler] { (AdMobRewardADController::Instance().*handler)(); });
}

void AdMobRewardADController::RewardChargeRubi() {
  const int n = engine::Random::Range(CHARGE_RUBI_MIN, CHARGE_RUBI_MAX);
  GACenter::Instance().LogEvent(GACenter::CATEGORY::ADS, "charege_rubi");
  engine::Trace::Event("ad", {{"kind", "rewarded"}, {"paid", "CHARGE_RUBI"}, {"rubies", n}});
  AlertViewController::Instance().Show(Util::Format(Util::LocalizedText("get_rubi_by_coupon"), {std::to_string(n)}),
                                       [n] { GameProperty::Instance().AddRubi(n, "ad_charge"); });
}

void AdMobRewardADController::RewardRetryGame() {
  InGamePanel* ingame = RuntimeGameobject::Instance().ingamePanel.get();
  RetryPanel* retry = ingame && ingame->retryPanel ? ingame->retryPanel->GetComponent<RetryPanel>() : nullptr;
  // The offer may have closed (run out or declined) while the advertisement answered: the run is over
  // and a second chance now would revive a finished run.
  if (!retry || !retry->gameObject().activeInHierarchy()) {
    engine::Trace::Event("ad", {{"kind", "rewarded"}, {"paid", "RETRY_GAME"}, {"ignored", true}});
    return;
  }
  retry->didBuyRetryTicket = true;
  engine::Trace::Event("ad", {{"kind", "rewarded"}, {"paid", "RETRY_GAME"}});
  UIController* ui = RuntimeGameobject::Instance().uiController.get();
  if (ui && ui->clickToStartPanel) ui->clickToStartPanel->SetActive(true);
  GACenter::Instance().LogEvent(GACenter::CATEGORY::ADS, "retry_game");
}

void AdMobRewardADController::RewardNewMission() {
  GameProperty& profile = GameProperty::Instance();
  const int paid = (profile.GetMissionGameRewarded() ? 1 : 0) + (profile.GetMissionEnemykillRewarded() ? 1 : 0) +
                   (profile.GetMissionSkillRewarded() ? 1 : 0);
  InGamePanel* ingame = RuntimeGameobject::Instance().ingamePanel.get();
  ResetMissionsForNewOnes(ingame && ingame->missionPanel ? ingame->missionPanel.get() : nullptr);
  AlertViewController::Instance().Show("You received " + std::to_string(paid) + " new missions.", nullptr);
  const int tries = profile.AddNumAdsMission();
  engine::Trace::Event("ad", {{"kind", "rewarded"}, {"paid", "NEW_MISSION"}, {"missions", paid}});
  GACenter::Instance().LogEventWithParams(
      GACenter::CATEGORY::ADS, "new_mission",
      {GACenter::Parameter::String("session", std::to_string(profile.GetSessionCount())),
       GACenter::Parameter::String("gameCount", std::to_string(profile.GetGamePlayCount())),
       GACenter::Parameter::String("bestScore", std::to_string(profile.GetBestScore())),
       GACenter::Parameter::String("num_try", std::to_string(tries))});
}

void AdMobRewardADController::RewardRubiBoost() {
  AttendanceController& attendance = AttendanceController::Instance();
  attendance.StartBoost();
  const long long end = attendance.boostEndTimeStamp;
  engine::Trace::Event("ad", {{"kind", "rewarded"}, {"paid", "RUBI_BOOST"}, {"boostEnd", end}});
  GACenter::Instance().LogEvent(GACenter::CATEGORY::ADS, "boost_rubi");
}

void AdMobRewardADController::ResetForTests() {
  rewardedAd.reset();
  bLoading = false;
  rewardType = CHARGE_RUBI;
  rewardArmed_.store(false);
}

}  // namespace Kelvaran
