// The local ad network, standing in for a phone's advertising SDK: interstitials, a bottom banner and
// rewarded advertisements with load latency, fill rate and load failures as settings ("ads" in
// settings.json, overridden from the command line).
//
// A load is decided on the main thread (filled, no fill or a network failure, from the network's own
// generator, so the game's random sequence is untouched) and answered by a worker thread after the
// latency; the loaded and failed notices reach the caller on the main thread through the main-thread
// dispatcher (deterministic runs: in the frame the latency fixes). Showing an advertisement opens a
// full-screen Overlay view (kind "ad") with a countdown and a close button; the game is frozen while it
// shows. Closing it answers from a worker thread: the reward notice of a rewarded advertisement watched
// to the end is called ON THAT WORKER THREAD, as a phone's SDK does, and the closed notice follows on
// the main thread in the next frame's dispatch step. Headless runs (autoClose) close an advertisement
// themselves when its countdown ends.
//
// Trace event "ad" {kind: "interstitial"|"banner"|"rewarded", unit, and one of loaded: true|false
// (with error), shown, reward, closed}.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine::ads {

struct NetworkSettings {
  double fillRate = 0.9;          // share of loads that get an advertisement
  double failureRate = 0.0;       // share of loads that fail with a network error (drawn before the fill)
  double latencySeconds = 0.5;    // from a load to its answer
  double interstitialSeconds = 5; // an interstitial's countdown
  double closeAfterSeconds = 2;   // an interstitial's close button is enabled after this
  double rewardedSeconds = 10;    // a rewarded advertisement's countdown; it pays only when it ran out
  bool autoClose = false;         // close when the countdown ends (headless runs)
  int rewardNotices = 1;          // reward notices per watched advertisement (a faulty SDK sends two)
  uint64_t seed = 0x5eed;

  // The "ads" section of the settings (keys as the fields: "fillRate", "failureRate",
  // "loadLatencySeconds", "interstitialSeconds", "closeAfterSeconds", "rewardedSeconds", "autoClose",
  // "rewardNotices", "seed").
  static NetworkSettings FromSettings();
};

struct AdRequest {
  std::vector<std::string> testDevices;
};

struct Reward {
  std::string type = "rubies";
  double amount = 1;
};

// The SDK start: one call, a completion notice on the main thread (through the dispatcher).
class MobileAds {
 public:
  static void Initialize(std::function<void()> onInitializationComplete);
  static bool initialized();
  // The network's settings; Configure replaces them (process start, tests) and reseeds the generator.
  static const NetworkSettings& settings();
  static void Configure(const NetworkSettings& settings);
  // The network's test screen (development builds): its settings, as an Overlay view "ad_inspector".
  static void OpenAdInspector();
  // Test fixtures: waits for every worker, forgets pending answers, back to not initialised.
  static void ResetForTests();
};

namespace detail {
struct AdCore;
}

// Interstitial and rewarded advertisements share the load and show machinery.
class FullScreenAd {
 public:
  // Main-thread notices (through the dispatcher).
  std::function<void()> OnAdLoaded;
  std::function<void(const std::string& error)> OnAdFailedToLoad;
  std::function<void()> OnAdOpening;
  std::function<void()> OnAdClosed;

  void LoadAd(const AdRequest& request);
  bool IsLoaded() const;
  bool IsShowing() const;
  // Opens the advertisement; nothing when none is loaded.
  void Show();
  // Drops the advertisement: later answers for it are not delivered.
  void Destroy();
  const std::string& unitId() const;

  FullScreenAd(const FullScreenAd&) = delete;
  FullScreenAd& operator=(const FullScreenAd&) = delete;
  virtual ~FullScreenAd();

 protected:
  FullScreenAd(std::string unitId, bool rewarded);
  std::shared_ptr<detail::AdCore> core_;
};

class InterstitialAd : public FullScreenAd {
 public:
  explicit InterstitialAd(std::string unitId) : FullScreenAd(std::move(unitId), false) {}
};

class RewardedAd : public FullScreenAd {
 public:
  explicit RewardedAd(std::string unitId);
  // Called on the worker thread that answers the close, once per reward notice the network sends.
  std::function<void(const Reward& reward)> OnUserEarnedReward;
};

class BannerView {
 public:
  enum class Position { Bottom };
  // The adaptive full-width size: the whole screen width, the Overlay's banner strip high.
  BannerView(std::string unitId, Position position);
  ~BannerView();
  BannerView(const BannerView&) = delete;
  BannerView& operator=(const BannerView&) = delete;
  void LoadAd(const AdRequest& request);
  void Show();
  void Hide();
  bool IsLoaded() const;
  bool IsVisible() const { return visible_; }

 private:
  void Refresh();
  std::shared_ptr<detail::AdCore> core_;
  bool visible_ = true;  // a phone's banner shows when it is loaded unless hidden
};

}  // namespace engine::ads
