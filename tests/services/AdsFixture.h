// The screens of a run (InGameFixture) with their rewards registered, a deterministic ad network that
// fills every load within a frame, and helpers to watch or close the advertisement on screen.
#pragma once
#include <memory>

#include "daily/RubiBoostReward.h"
#include "platform/core/MainThreadDispatcher.h"
#include "platform/services/AdNetwork.h"
#include "platform/services/Overlay.h"
#include "progression/NewMissionReward.h"
#include "screens/ChargeRubiReward.h"
#include "screens/MissionPanel.h"
#include "screens/RetryGameReward.h"
#include "screens/ingame/InGameFixture.h"
#include "services/AdMobController.h"
#include "services/AdMobRewardADController.h"
#include "startup/GameConfig.h"
#include "startup/InterstitialPeriods.h"

namespace zorblast_test {

class AdsFixture : public InGameFixture {
 protected:
  void SetUp() override {
    engine::MainThreadDispatcher::SetDeterministic(true);
    InGameFixture::SetUp();
    // The rewards of this small scene, registered as the main scene's builders register theirs.
    using Kelvaran::AdMobRewardADController;
    Rewarded().Register(AdMobRewardADController::CHARGE_RUBI, std::make_unique<Kelvaran::ChargeRubiReward>());
    Rewarded().Register(AdMobRewardADController::RETRY_GAME, std::make_unique<Kelvaran::RetryGameReward>(retry, ui));
    Rewarded().Register(AdMobRewardADController::NEW_MISSION, std::make_unique<Kelvaran::NewMissionReward>(
                                                                  ingame->missionPanel->GetComponent<Kelvaran::MissionPanel>()));
    Rewarded().Register(AdMobRewardADController::RUBI_BOOST, std::make_unique<Kelvaran::RubiBoostReward>());
    Configure([](engine::ads::NetworkSettings&) {});
    Kelvaran::GameConfig::Instance().disableAllAds = false;
    Kelvaran::InterstitialPeriods::Instance().interstitialADPeriods = {3};
    Kelvaran::InterstitialPeriods::Instance().interstitialRewardGap = Kelvaran::InterstitialPeriods::DEFAULT_REWARD_GAP;
  }
  void TearDown() override {
    Kelvaran::InterstitialPeriods::Instance().interstitialADPeriods = {3};
    Kelvaran::InterstitialPeriods::Instance().interstitialRewardGap = Kelvaran::InterstitialPeriods::DEFAULT_REWARD_GAP;
    Kelvaran::GameConfig::Instance().disableAllAds = false;
    InGameFixture::TearDown();
    engine::ads::MobileAds::Configure({});
    engine::MainThreadDispatcher::SetDeterministic(false);
  }
  template <class F>
  static void Configure(F change) {
    engine::ads::NetworkSettings s;
    s.fillRate = 1;
    s.latencySeconds = 0;
    s.closeAfterSeconds = 0;
    s.interstitialSeconds = 1;
    s.rewardedSeconds = 1;
    change(s);
    engine::ads::MobileAds::Configure(s);
  }
  static Kelvaran::AdMobController& Ads() { return Kelvaran::AdMobController::Instance(); }
  static Kelvaran::AdMobRewardADController& Rewarded() { return Kelvaran::AdMobRewardADController::Instance(); }
  static bool AdShowing() {
    const auto top = engine::Overlay::Top();
    return top && top->kind == "ad";
  }
  // Presses the advertisement's close button and lets the close and what it hands over run.
  static void CloseAd() {
    ASSERT_TRUE(engine::Overlay::PressButton("AdCloseButton"));
    Frames(3);
  }
  static void WatchAndClose() {
    RealSeconds(1.1);
    CloseAd();
  }
  // Why the last interstitial asked for was held, or "" when none was.
  static std::string LastHold() {
    const auto held = AdEvents("held");
    return held.empty() ? "" : held.back()["held"].get<std::string>();
  }
  // The "ad" trace events carrying this field.
  static std::vector<nlohmann::json> AdEvents(const char* field) {
    std::vector<nlohmann::json> out;
    for (const auto& e : Events("ad"))
      if (e.contains(field)) out.push_back(e);
    return out;
  }
};

}  // namespace zorblast_test
