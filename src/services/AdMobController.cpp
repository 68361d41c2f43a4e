/*
 * Loads, times and shows the advertisements that come unasked. Initialize prepares the regular
 * interstitial and a hidden banner; the start interstitial is made later, at its first use.
 * ShowInterstitial compares the run count kept in GameCenter with the current period, and both
 * interstitials pass through Held before they show. The remote switch is read anew at each
 * operation, so a change takes effect without a restart.
 */
#include "services/AdMobController.h"

#include "battle/GameCenter.h"
#include "daily/AttendanceController.h"
#include "data/GameProperty.h"
#include "platform/core/Trace.h"
#include "platform/services/AdNetwork.h"
#include "platform/services/Settings.h"
#include "screens/AlertViewController.h"
#include "services/AdMobRewardADController.h"
#include "startup/GameConfig.h"
#include "startup/InterstitialPeriods.h"

namespace Kelvaran {
namespace {
using engine::Settings;

// The key is looked up under "ads.", so "bannerUnitId" reads "ads.bannerUnitId".
std::string Unit(const char* key, const char* fallback) { return Settings::GetString(std::string("ads.") + key, fallback); }

bool FirstSession() { return GameProperty::Instance().GetSessionCount() <= 1; }

// Asked for while it must wait: traced, and the caller shows nothing.
bool Held() {
  const char* reason = AdMobController::HoldReason();
  if (reason) engine::Trace::Event("ad", {{"kind", "interstitial"}, {"held", reason}});
  return reason != nullptr;
}
}  // namespace

// The alert is tested first, so it is the reason given when both apply.
const char* AdMobController::HoldReason() {
  if (AlertViewController::IsShowing()) return "alert";
  // Asks without creating the rewarded controller; while there is none, no gap applies.
  const AdMobRewardADController* rewarded = AdMobRewardADController::InstanceIfCreated();
  // The elapsed time is infinite before the first rewarded advertisement closes, so nothing is
  // held then, and 0 while one shows, so a positive gap holds. At exactly the gap the interstitial
  // may show.
  if (rewarded && rewarded->SecondsSinceRewardedAd() < InterstitialPeriods::Instance().interstitialRewardGap)
    return "rewarded_gap";
  return nullptr;
}

// Defined here, where the advertisement types are complete: the header only declares them, and the
// unique_ptr members need the full types to delete them.
AdMobController::AdMobController() = default;
AdMobController::~AdMobController() = default;

void AdMobController::Initialize() {
  Singleton::Initialize();
  InitInterstitial();
  InitBottomBanner();
}

bool AdMobController::Disabled() const { return GameConfig::Instance().disableAllAds; }

engine::ads::AdRequest AdMobController::Request() {
  engine::ads::AdRequest request;
  const nlohmann::json& doc = Settings::document();
  // Each level is checked for presence and type, so settings without a proper list give a request
  // with no test devices; entries that are not strings are skipped.
  if (doc.contains("ads") && doc["ads"].is_object() && doc["ads"].contains("testDeviceIds") &&
      doc["ads"]["testDeviceIds"].is_array())
    for (const auto& id : doc["ads"]["testDeviceIds"])
      if (id.is_string()) request.testDevices.push_back(id.get<std::string>());
  return request;
}

const std::vector<int>& AdMobController::interstitialADPeriods() const {
  return InterstitialPeriods::Instance().interstitialADPeriods;
}

void AdMobController::InitInterstitial() {
  if (Disabled()) return;
  CreateInterstitialAd();
  RequestInterstitial();
}

void AdMobController::CreateInterstitialAd() {
  if (Disabled()) return;
  interstitial = std::make_unique<engine::ads::InterstitialAd>(Unit("interstitialUnitId", "zorblast-interstitial"));
  // Closing one advertisement asks for the next, so that one is ready when the next period is
  // reached.
  interstitial->OnAdClosed = [this] { RequestInterstitial(); };
}

void AdMobController::RequestInterstitial() {
  if (Disabled() || !interstitial) return;
  interstitial->LoadAd(Request());
}

void AdMobController::PreLoadAtWifi() { RequestInterstitial(); }

void AdMobController::InitBottomBanner() {
  if (Disabled()) return;
  bottmoBannerView = std::make_unique<engine::ads::BannerView>(Unit("bannerUnitId", "zorblast-banner"),
                                                               engine::ads::BannerView::Position::Bottom);
  bottmoBannerView->LoadAd(Request());
  // Loaded ahead but kept out of sight until ShowBottomBanner.
  bottmoBannerView->Hide();
}

void AdMobController::ShowBottomBanner() {
  if (Disabled() || !bottmoBannerView) return;
  bottmoBannerView->Show();
}

void AdMobController::MakeStartInterstitial() {
  // In the first session nothing is created, which is why the caller tests the pointer again after
  // calling this.
  if (Disabled() || FirstSession()) return;
  startInterstitial =
      std::make_unique<engine::ads::InterstitialAd>(Unit("startInterstitialUnitId", "zorblast-start-interstitial"));
  startInterstitial->LoadAd(Request());
}

void AdMobController::ShowStartInterstitial() {
  GameCenter& center = GameCenter::Instance();
  if (Disabled() || center.bShowFirstInterstitial || FirstSession()) return;
  if (!startInterstitial) MakeStartInterstitial();
  if (!startInterstitial) return;
  if (startInterstitial->IsLoaded()) {
    // The daily calendar is judged once the server's time comes, and may pay then: not under this one.
    const AttendanceController* attendance = AttendanceController::InstanceIfCreated();
    if (attendance && attendance->pendingCheck) {
      engine::Trace::Event("ad", {{"kind", "interstitial"}, {"held", "attendance"}});
      return;
    }
    if (Held()) return;
    // Set only when the advertisement is really about to show. The held returns above leave it
    // false, so a later ask can still succeed.
    center.bShowFirstInterstitial = true;
    startInterstitial->Show();
  } else if (!startInterstitial->IsShowing()) {
    // Not loaded yet: this ask shows nothing and only starts a load for a later one. An
    // advertisement already on screen is left alone.
    startInterstitial->LoadAd(Request());
  }
}

bool AdMobController::ShowInterstitial() {
  if (Disabled()) return false;
  const std::vector<int>& periods = interstitialADPeriods();
  if (periods.empty()) return false;
  // A shorter array from a newer configuration starts over.
  if (interstitialIndex < 0 || interstitialIndex >= static_cast<int>(periods.size())) interstitialIndex = 0;
  GameCenter& center = GameCenter::Instance();
  // With periods {3, 5} and index 0, two finished runs return here; the third passes, the count
  // returns to 0 and the index moves to 1, so the next one needs five runs. After that the index
  // wraps to 0.
  if (center.gameCount < periods[static_cast<size_t>(interstitialIndex)]) return false;
  // Must stay ahead of the updates below, or a held interstitial would use up its runs and its
  // period.
  if (Held()) return false;
  center.gameCount = 0;
  interstitialIndex += 1;
  if (interstitialIndex >= static_cast<int>(periods.size())) interstitialIndex = 0;
  if (interstitial && interstitial->IsLoaded()) {
    interstitial->Show();
    return true;
  }
  // The count and the period have already moved on, so with nothing loaded the next chance comes
  // only after the next period's runs.
  RequestInterstitial();
  return false;
}

// The run count and the once-per-process flag live in GameCenter and are not reset here.
void AdMobController::ResetForTests() {
  interstitial.reset();
  startInterstitial.reset();
  bottmoBannerView.reset();
  interstitialIndex = 0;
}

}  // namespace Kelvaran
