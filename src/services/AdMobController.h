// Advertisements the player does not ask for: the regular interstitial after some finished runs (the
// periods of the remote configuration, used in turn), the start interstitial once per process from the
// second session on, and the bottom banner of the main and in-game screens. The remote switch
// (GameConfig.disableAllAds) turns all three off.
//
// Neither interstitial covers what the player has just earned: one asked for while an alert shows (a
// reward being told, the daily calendar's payment) or within InterstitialPeriods.interstitialRewardGap
// seconds of a rewarded advertisement is held. A held interstitial uses up nothing: the run count and
// the period stay, so the next ask after the gap shows it. The start interstitial also waits while the
// daily calendar is still to be judged (the server's time has not come); a held start interstitial
// waits for the next ask (the daily calendar's close). Trace event "ad" {kind: "interstitial", held:
// "alert", "rewarded_gap" or "attendance"}.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "data/Singleton.h"

namespace engine::ads {
class BannerView;
class InterstitialAd;
struct AdRequest;
}  // namespace engine::ads

namespace Kelvaran {

class AdMobController : public Singleton<AdMobController> {
 public:
  void Initialize() override;
  void InitInterstitial();
  void CreateInterstitialAd();
  void RequestInterstitial();
  void PreLoadAtWifi();
  void InitBottomBanner();
  void ShowBottomBanner();
  void MakeStartInterstitial();
  void ShowStartInterstitial();
  // Whether an interstitial was shown.
  bool ShowInterstitial();
  // Why an interstitial must wait now ("alert", "rewarded_gap"), or nullptr when it may show.
  static const char* HoldReason();

  // The periods now in force (the configuration's "interstitial_period", else {3}).
  const std::vector<int>& interstitialADPeriods() const;
  int interstitialIndex = 0;
  std::unique_ptr<engine::ads::InterstitialAd> interstitial;
  std::unique_ptr<engine::ads::InterstitialAd> startInterstitial;
  std::unique_ptr<engine::ads::BannerView> bottmoBannerView;

  // Test fixtures: every advertisement dropped, the index back to 0 (the switch is read again).
  void ResetForTests();

 private:
  friend class Singleton<AdMobController>;
  AdMobController();
  ~AdMobController() override;
  bool Disabled() const;
  static engine::ads::AdRequest Request();
};

}  // namespace Kelvaran
