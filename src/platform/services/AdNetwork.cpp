/*
 * Simulates an ad network on the local machine: loads succeed or fail by draws from a seeded
 * generator, answers come after a set latency, and full-screen ads are overlay views with a
 * countdown. Each ad object shares an AdCore with its pending callbacks, so a late answer can
 * outlive the ad and still find valid state. The core's state decides which calls take effect, and
 * its generation number lets late answers recognise that they are stale. Settings and generator
 * are common to all ads.
 */
#include "platform/services/AdNetwork.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>

#include "platform/core/MainThreadDispatcher.h"
#include "platform/core/Trace.h"
#include "platform/services/Overlay.h"
#include "platform/services/ServiceWorkers.h"
#include "platform/services/Settings.h"

namespace engine::ads {
namespace detail {

// A full-screen ad runs through these in order and returns to kIdle when closed; a failed load
// also ends in kIdle. A banner never enters kShowing: it stays kLoaded while drawn.
enum class AdState { kIdle, kLoading, kLoaded, kShowing };

// What the public objects and the worker threads share. Every field but the reward callback copy is
// touched on the main thread only; workers hold the core alive and post back through the dispatcher.
struct AdCore {
  std::string kind;  // "interstitial", "rewarded", "banner"
  std::string unitId;
  FullScreenAd* owner = nullptr;  // main thread; null once destroyed
  BannerView* banner = nullptr;   // main thread
  AdState state = AdState::kIdle;
  uint64_t generation = 0;  // a newer load or a destroy makes older answers stale
  std::shared_ptr<OverlayView> view;
  // Seconds left of the current showing; it may run below zero while the view stays open.
  double remaining = 0;
  // Set once the countdown has reached zero; without it a rewarded ad pays nothing.
  bool watched = false;
};

}  // namespace detail

namespace {
using detail::AdCore;
using detail::AdState;

struct Network {
  NetworkSettings settings;
  std::mt19937_64 random{NetworkSettings{}.seed};
  bool initialized = false;
};
Network& N() {
  static Network n;
  return n;
}

// Draws from [0, 1). Each call advances the shared generator, so the order of loads across all ads
// decides their outcomes.
double Unit() { return std::uniform_real_distribution<double>(0.0, 1.0)(N().random); }

void Answer(double seconds, std::function<void()> onMain) { ServiceWorkers::Answer(seconds, std::move(onMain)); }

// Works from any state but kShowing. Calling it again while loading, or when already loaded,
// starts over, and only the newest load's answer counts.
void Load(const std::shared_ptr<AdCore>& core) {
  if (core->state == AdState::kShowing) return;
  core->state = AdState::kLoading;
  const uint64_t generation = ++core->generation;
  // Decided here, on the main thread, so that the answer does not depend on thread timing.
  const NetworkSettings& s = N().settings;
  std::string error;
  // The fill draw happens only if the failure draw passes. With failureRate 0.1 and fillRate 0.8,
  // a draw of 0.05 gives "Network error", draws of 0.5 and 0.85 give "No fill", and 0.5 and 0.3
  // load the ad.
  if (Unit() < s.failureRate) error = "Network error";
  else if (Unit() >= s.fillRate) error = "No fill";
  Answer(s.latencySeconds, [core, generation, error] {
    if (core->generation != generation || core->state != AdState::kLoading) return;
    core->state = error.empty() ? AdState::kLoaded : AdState::kIdle;
    nlohmann::json fields = {{"kind", core->kind}, {"unit", core->unitId}, {"loaded", error.empty()}};
    if (!error.empty()) fields["error"] = error;
    Trace::Event("ad", fields);
    if (core->banner && error.empty()) {
      // Banners have no notice the game listens to; they draw themselves once loaded.
      Overlay::SetBanner(core->banner->IsVisible() ? "AD  " + core->unitId : "");
      return;
    }
    // A banner's core has no owner, so its failed load ends here with only the trace.
    if (!core->owner) return;
    if (error.empty()) {
      if (core->owner->OnAdLoaded) core->owner->OnAdLoaded();
    } else if (core->owner->OnAdFailedToLoad) {
      core->owner->OnAdFailedToLoad(error);
    }
  });
}

std::string CountdownLine(const AdCore& core) {
  // Rounded up, so 4.2 shows as 5 and the final text appears only when no time is left.
  const int left = static_cast<int>(std::ceil(std::max(0.0, core.remaining)));
  if (core.kind == "rewarded")
    return left > 0 ? "Reward in " + std::to_string(left) + " s" : "Reward earned";
  return left > 0 ? "Closes in " + std::to_string(left) + " s" : "Thanks for watching";
}

// Reached from the close button and from auto-close; the state check lets only the first of them
// act, so one showing cannot pay or report its closing twice.
void CloseShowing(const std::shared_ptr<AdCore>& core, std::function<void(const Reward&)> reward) {
  if (core->state != AdState::kShowing) return;
  Overlay::Close(core->view);
  core->view.reset();
  core->state = AdState::kIdle;
  // Skipping before the countdown ends leaves watched false: the ad closes normally but without a
  // reward.
  const bool pays = core->kind == "rewarded" && core->watched && reward;
  // A paying ad sends at least one notice even if the setting is 0 or negative; a setting of 3
  // calls the callback three times.
  const int notices = pays ? std::max(1, N().settings.rewardNotices) : 0;
  const uint64_t generation = core->generation;
  // The ticket is taken on the main thread before the worker starts. The worker posts under it
  // after its reward calls, so OnAdClosed is queued only when they have returned.
  const auto ticket = MainThreadDispatcher::Reserve(1);
  ServiceWorkers::Run([core, ticket, generation, notices, reward = std::move(reward)] {
    // The reward notice comes on this thread, as a phone's SDK sends it; the game hands it over.
    for (int i = 0; i < notices; ++i) reward(Reward{});
    MainThreadDispatcher::Post(ticket, [core, generation, notices] {
      if (notices > 0) Trace::Event("ad", {{"kind", core->kind}, {"unit", core->unitId}, {"reward", notices}});
      Trace::Event("ad", {{"kind", core->kind}, {"unit", core->unitId}, {"closed", true}});
      // A Destroy or a new load since the closing changes the generation and silences this notice;
      // the traces above are written regardless.
      if (core->generation == generation && core->owner && core->owner->OnAdClosed) core->owner->OnAdClosed();
    });
  });
}

}  // namespace

// Each default is passed as the fallback for its own key. Negative durations are raised to 0; the
// two rates are taken as they come.
NetworkSettings NetworkSettings::FromSettings() {
  NetworkSettings s;
  s.fillRate = Settings::GetDouble("ads.fillRate", s.fillRate);
  s.failureRate = Settings::GetDouble("ads.failureRate", s.failureRate);
  s.latencySeconds = std::max(0.0, Settings::GetDouble("ads.loadLatencySeconds", s.latencySeconds));
  s.interstitialSeconds = std::max(0.0, Settings::GetDouble("ads.interstitialSeconds", s.interstitialSeconds));
  s.closeAfterSeconds = std::max(0.0, Settings::GetDouble("ads.closeAfterSeconds", s.closeAfterSeconds));
  s.rewardedSeconds = std::max(0.0, Settings::GetDouble("ads.rewardedSeconds", s.rewardedSeconds));
  s.autoClose = Settings::GetBool("ads.autoClose", s.autoClose);
  s.rewardNotices = static_cast<int>(Settings::GetInt("ads.rewardNotices", s.rewardNotices));
  s.seed = static_cast<uint64_t>(Settings::GetInt("ads.seed", static_cast<int64_t>(s.seed)));
  return s;
}

// The completion answer takes the same latency as a load; an empty callback is allowed.
void MobileAds::Initialize(std::function<void()> onInitializationComplete) {
  Answer(N().settings.latencySeconds, [done = std::move(onInitializationComplete)] {
    N().initialized = true;
    if (done) done();
  });
}
bool MobileAds::initialized() { return N().initialized; }
const NetworkSettings& MobileAds::settings() { return N().settings; }
void MobileAds::Configure(const NetworkSettings& settings) {
  N().settings = settings;
  // Reseeding makes the same settings and the same sequence of loads give the same outcomes.
  N().random.seed(settings.seed);
}
void MobileAds::OpenAdInspector() {
  const NetworkSettings& s = N().settings;
  auto fmt = [](const char* name, double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%s: %.2f", name, v);
    return std::string(buf);
  };
  OverlayView view;
  view.kind = "ad_inspector";
  view.title = "Ad network test screen";
  view.lines = {fmt("fill rate", s.fillRate), fmt("failure rate", s.failureRate),
                fmt("load latency s", s.latencySeconds), fmt("interstitial s", s.interstitialSeconds),
                fmt("rewarded s", s.rewardedSeconds), std::string("SDK started: ") + (N().initialized ? "yes" : "no")};
  OverlayView::Button close;
  close.name = "AdInspectorCloseButton";
  close.label = "Close";
  close.area = {0.35f, 0.86f, 0.30f, 0.07f};
  // Weak: the view owns this button, so a strong reference back would keep the closed view alive.
  auto holder = std::make_shared<std::weak_ptr<OverlayView>>();
  // The button is moved into the view before Show returns the shared pointer, so the holder starts
  // empty and is filled by the last statement of this function.
  close.onClick = [holder] {
    if (auto shown = holder->lock()) Overlay::Close(shown);
  };
  view.buttons.push_back(std::move(close));
  view.backButton = "AdInspectorCloseButton";
  *holder = Overlay::Show(std::move(view));
}

// Ends the service workers first, then restarts the draws from the configured seed; the settings
// themselves are kept.
void MobileAds::ResetForTests() {
  ServiceWorkers::JoinAll();
  N().initialized = false;
  N().random.seed(N().settings.seed);
}

// ---- full-screen advertisements -----------------------------------------------------------------------

FullScreenAd::FullScreenAd(std::string unitId, bool rewarded) : core_(std::make_shared<AdCore>()) {
  core_->kind = rewarded ? "rewarded" : "interstitial";
  core_->unitId = std::move(unitId);
  core_->owner = this;
}

FullScreenAd::~FullScreenAd() { Destroy(); }

// Closes a showing ad directly, not through CloseShowing, so neither a reward nor OnAdClosed
// follows. The new generation makes a pending load answer stale, and the null owner turns later
// LoadAd calls into no-ops. Calling it again, as the destructor may, is harmless.
void FullScreenAd::Destroy() {
  if (core_->state == AdState::kShowing) {
    Overlay::Close(core_->view);
    core_->view.reset();
  }
  core_->owner = nullptr;
  core_->state = AdState::kIdle;
  ++core_->generation;
}

void FullScreenAd::LoadAd(const AdRequest&) {
  if (core_->owner) Load(core_);
}
bool FullScreenAd::IsLoaded() const { return core_->state == AdState::kLoaded; }
bool FullScreenAd::IsShowing() const { return core_->state == AdState::kShowing; }
const std::string& FullScreenAd::unitId() const { return core_->unitId; }

void FullScreenAd::Show() {
  // A load pays for one showing: the state leaves kLoaded here, so another Show needs a new
  // LoadAd.
  if (core_->state != AdState::kLoaded) return;
  const NetworkSettings& s = N().settings;
  const bool rewarded = core_->kind == "rewarded";
  core_->state = AdState::kShowing;
  core_->watched = false;
  core_->remaining = rewarded ? s.rewardedSeconds : s.interstitialSeconds;
  std::function<void(const Reward&)> reward;
  // Copied now, so the worker that sends the notices never touches the ad object, and a callback
  // assigned later does not affect this showing. The cast relies on the rewarded flag coming from
  // RewardedAd's constructor.
  if (rewarded) reward = static_cast<RewardedAd*>(this)->OnUserEarnedReward;

  OverlayView view;
  view.kind = "ad";
  view.title = rewarded ? "Rewarded advertisement" : "Advertisement";
  view.lines = {"Zorblast ad network", core_->unitId, CountdownLine(*core_)};
  view.background = rewarded ? Color{0.10f, 0.16f, 0.30f, 1} : Color{0.22f, 0.10f, 0.26f, 1};
  OverlayView::Button close;
  close.name = "AdCloseButton";
  close.label = rewarded ? "Skip" : "Close";
  close.area = {0.80f, 0.03f, 0.17f, 0.06f};
  // A rewarded ad can be skipped from the start; an interstitial's button waits until onFrame
  // enables it.
  close.enabled = rewarded || s.closeAfterSeconds <= 0;
  // The core holds the view and the view holds these callbacks, so a strong reference would be a
  // cycle that keeps both alive.
  std::weak_ptr<AdCore> weak = core_;
  close.onClick = [weak, reward] {
    if (auto core = weak.lock()) CloseShowing(core, reward);
  };
  view.buttons.push_back(std::move(close));
  view.backButton = "AdCloseButton";
  const double closeAfter = s.closeAfterSeconds;
  const bool autoClose = s.autoClose;
  view.onFrame = [weak, reward, closeAfter, autoClose, rewarded](double dt) {
    auto core = weak.lock();
    if (!core || !core->view) return;
    const double total = rewarded ? N().settings.rewardedSeconds : N().settings.interstitialSeconds;
    core->remaining -= dt;
    if (core->remaining <= 0) core->watched = true;
    core->view->lines.back() = CountdownLine(*core);
    OverlayView::Button* b = core->view->Find("AdCloseButton");
    // Elapsed time is total minus remaining: with 5 seconds in total, 2.9 left and closeAfter 2,
    // 2.1 have passed and the button opens. As remaining goes on below zero, a closeAfter longer
    // than the ad is still reached.
    if (b && !rewarded && total - core->remaining >= closeAfter) b->enabled = true;
    if (b && core->watched) b->label = "Close";
    // Must stay last: closing resets core->view, and b points into that view.
    if (autoClose && core->watched) CloseShowing(core, reward);
  };
  core_->view = Overlay::Show(std::move(view));
  Trace::Event("ad", {{"kind", core_->kind}, {"unit", core_->unitId}, {"shown", true}});
  // Called after the state and the view are set, so the callback sees IsShowing() as true.
  if (OnAdOpening) OnAdOpening();
}

RewardedAd::RewardedAd(std::string unitId) : FullScreenAd(std::move(unitId), true) {}

// ---- banner ---------------------------------------------------------------------------------------------

BannerView::BannerView(std::string unitId, Position) : core_(std::make_shared<AdCore>()) {
  core_->kind = "banner";
  core_->unitId = std::move(unitId);
  core_->banner = this;
}

// A pending answer may still hold the core; the raised generation makes it return before it reads
// the banner pointer.
BannerView::~BannerView() {
  core_->banner = nullptr;
  ++core_->generation;
  Overlay::SetBanner("");
}

void BannerView::LoadAd(const AdRequest&) { Load(core_); }
bool BannerView::IsLoaded() const { return core_->state == AdState::kLoaded; }
void BannerView::Show() {
  visible_ = true;
  Refresh();
}
void BannerView::Hide() {
  visible_ = false;
  Refresh();
}
// Show before the load has finished only records visible_; the load's answer then draws the text
// itself.
void BannerView::Refresh() { Overlay::SetBanner(visible_ && IsLoaded() ? "AD  " + core_->unitId : ""); }

}  // namespace engine::ads
