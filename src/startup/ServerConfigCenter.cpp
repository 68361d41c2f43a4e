#include "startup/ServerConfigCenter.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "battle/GameCenter.h"
#include "battle/GameController.h"
#include "contract/Wire.h"
#include "daily/AttendanceController.h"
#include "data/GameProperty.h"
#include "data/Util.h"
#include "game/RuntimeGameobject.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Trace.h"
#include "platform/net/HttpClient.h"
#include "platform/net/UntilDone.h"
#include "platform/services/Settings.h"
#include "platform/store/PlayerPrefs.h"
#include "screens/ActivityIndicatorController.h"
#include "screens/AlertViewController.h"
#include "startup/CouponPanel.h"
#include "startup/GameConfig.h"
#include "startup/InstallId.h"
#include "startup/InterstitialPeriods.h"
#include "startup/ServerClock.h"
#include "startup/StrictJson.h"

namespace Kelvaran {
namespace {

using json = nlohmann::json;
using contract::CouponResult;

bool AllReals(const json& v, size_t count) {
  if (!v.is_array() || v.size() != count) return false;
  for (const auto& e : v)
    if (!StrictJson::IsReal(e)) return false;
  return true;
}

// An answer after which the code is not asked again.
bool IsDefinitive(const json& answer) { return CouponPanel::ResultOf(answer).has_value(); }

// The codes whose success this install has credited. A text that is not an array of texts reads as none.
std::vector<std::string> RedeemedCoupons() {
  const json stored = json::parse(GameProperty::Instance().GetRedeemedCoupons(), nullptr, false);
  std::vector<std::string> codes;
  if (stored.is_array())
    for (const auto& c : stored)
      if (c.is_string()) codes.push_back(c.get<std::string>());
  return codes;
}

// Hands a coupon answer to the coupon panel. The server answers a repeat from this install as it
// answered the first request: a code already credited here is, to the player, a used one. What the
// answer grants, the code's place among the credited ones and the end of its pending state reach the
// profile in one commit: a kill before it leaves the code to be asked again, a kill after it leaves
// nothing to pay twice.
void CreditCouponAnswer(const std::string& coupon, const json& data) {
  // Shown or not: an answer that arrives after the player closed the panel still pays what the server
  // has already marked as used.
  CouponPanel* panel = RuntimeGameobject::Instance().couponPanel.get();
  if (!panel) {
    engine::Debug::LogWarning("coupon answer without a coupon panel in the scene");
    return;
  }
  GameProperty& profile = GameProperty::Instance();
  std::vector<std::string> redeemed = RedeemedCoupons();
  const bool success = CouponPanel::ResultOf(data) == CouponResult::Success;
  const bool repeat = success && std::find(redeemed.begin(), redeemed.end(), coupon) != redeemed.end();
  const json used = {{contract::CouponAnswerKeys::kResult, std::string(contract::Text(CouponResult::UsedCoupon))}};
  const json answer = repeat ? used : data;
  engine::PlayerPrefs::Batch batch;
  panel->RefreshReslut(answer);
  if (success && !repeat) {
    redeemed.push_back(coupon);
    profile.SetRedeemedCoupons(json(redeemed).dump());
  }
  if (IsDefinitive(answer) && profile.GetPendingCoupon() == coupon) profile.SetPendingCoupon("");
}

// Runs its callback when the routine's frame goes, whichever way the routine ends.
struct OnExit {
  std::function<void()> fn;
  ~OnExit() {
    if (fn) fn();
  }
};

}  // namespace

void ServerConfigCenter::Awake() {
  baseURL = engine::Settings::GetString("server.baseUrl");
  while (!baseURL.empty() && baseURL.back() == '/') baseURL.pop_back();
  RuntimeGameobject::Instance().serverConfigCenter = this;
}

void ServerConfigCenter::Start() {
  StartRoutine(ConfigRoutine());
  if (std::string pending = GameProperty::Instance().GetPendingCoupon(); !pending.empty() && !baseURL.empty())
    StartRoutine(PendingCouponRoutine(std::move(pending)));
  engine::DontDestroyOnLoad(gameObject());
}

bool ServerConfigCenter::CanShowCouponAnswer() {
  const GameController* game = RuntimeGameobject::Instance().gameController.get();
  return game && game->status == GameController::MAIN && !AlertViewController::IsShowing();
}

ServerConfigCenter::Outcome ServerConfigCenter::ApplyConfig(const json& config) {
  Outcome out;
  GameCenter& center = GameCenter::Instance();
  GameProperty& profile = GameProperty::Instance();
  auto take = [&out](const char* key) { out.applied.emplace_back(key); };
  auto stop = [&out](const char* key) {
    out.stoppedAt = key;
    return out;
  };
  auto find = [&config](const char* key) -> const json* {
    const auto it = config.find(key);
    return it == config.end() ? nullptr : &*it;
  };

  if (const json* pattern = find("wave_pattern")) {
    // A pattern the emitter cannot walk is neither used nor kept; its version would then lie.
    if (!center.ApplyWavePattern(*pattern, nullptr)) return stop("wave_pattern");
    profile.SetWavePattern(pattern->dump());
    take("wave_pattern");
    const json* version = find("wave_version");
    if (!version || !StrictJson::IsInt32(*version)) return stop("wave_version");
    profile.SetWaveVersion(version->get<int>());
    take("wave_version");
  }
  if (const json* timestamp = find("timestamp")) {
    if (!StrictJson::IsInt32(*timestamp)) return stop("timestamp");
    if (ServerClock::Instance().Receive(timestamp->get<long long>())) {
      take("timestamp");
      AttendanceController::Instance().ServerTimeArrived();
    } else {
      out.rejected.emplace_back("timestamp");
    }
  }
  const json* ratio = find("rubi_drop_ratio");
  if (!ratio || !StrictJson::IsInt32(*ratio)) return stop("rubi_drop_ratio");
  center.rubiDropProbability = ratio->get<int>();
  take("rubi_drop_ratio");

  const json* delays = find("emit_delays");
  if (!delays || !AllReals(*delays, 3)) return stop("emit_delays");
  center.delayChangeSubType = (*delays)[0].get<float>();
  center.delayChangeLV = (*delays)[1].get<float>();
  center.delayBomber = (*delays)[2].get<float>();
  take("emit_delays");

  const json* weight = find("wave_delay_weight");
  if (!weight || !StrictJson::IsReal(*weight)) return stop("wave_delay_weight");
  center.waveDelayWeight = weight->get<float>();
  take("wave_delay_weight");

  // An empty list is a valid answer: no interstitial is ever due (the advertising controller checks).
  const json* periods = find("interstitial_period");
  if (!periods || !periods->is_array()) return stop("interstitial_period");
  std::vector<int> values;
  for (const auto& p : *periods) {
    if (!StrictJson::IsInt32(p)) return stop("interstitial_period");
    values.push_back(p.get<int>());
  }
  InterstitialPeriods& ads = InterstitialPeriods::Instance();
  ads.interstitialADPeriods = std::move(values);
  take("interstitial_period");

  const json* adDelay = find("interstitial_delay");
  if (!adDelay || !AllReals(*adDelay, 2)) return stop("interstitial_delay");
  ads.minInterstitialDelay = (*adDelay)[0].get<double>();
  ads.maxInterstitialDelay = (*adDelay)[1].get<double>();
  take("interstitial_delay");

  // Ours and optional: a configuration without it keeps the default gap.
  if (const json* gap = find("interstitial_reward_gap")) {
    if (!StrictJson::IsInt32(*gap)) return stop("interstitial_reward_gap");
    if (gap->get<int>() >= 0) {
      ads.interstitialRewardGap = gap->get<int>();
      take("interstitial_reward_gap");
    } else {
      out.rejected.emplace_back("interstitial_reward_gap");
    }
  }
  // "disableAllAds" acts only through the stored copy at the next start (GameConfig).
  return out;
}

engine::Routine ServerConfigCenter::ConfigRoutine() {
  OnExit done{[self = engine::Ref<ServerConfigCenter>(this)] {
    if (self) self->configFinished = true;
  }};
  // The advertising switch of this process comes from the copy an earlier start stored: read it before
  // this answer replaces it.
  GameConfig::Instance();
  if (baseURL.empty()) {
    engine::Trace::Event("config", {{"result", "offline"}});
    co_return;
  }
  const int version = GameProperty::Instance().GetWaveVersion();
  auto request = engine::net::HttpClient::Get(baseURL, contract::ConfigRequest::Target(version),
                                              {{"User-Agent", contract::ConfigRequest::kAgent}});
  co_await engine::net::UntilDone(request);
  const auto& result = request->result();
  if (!result.ok) {
    engine::Debug::Log("configuration request failed: " + result.error);
    engine::Trace::Event("config", {{"result", "failed"}, {"error", result.error}});
    co_return;
  }
  const auto config = StrictJson::ParseObject(result.body);
  if (!config) {
    // The stored copy stays the last good one.
    engine::Trace::Event("config", {{"result", "malformed"}});
    co_return;
  }
  GameProperty::Instance().SaveJsonGameConfig(result.body);
  const Outcome outcome = ApplyConfig(*config);
  engine::Trace::Event("config", {{"result", "applied"},
                                  {"applied", outcome.applied},
                                  {"stopped_at", outcome.stoppedAt.empty() ? json(nullptr) : json(outcome.stoppedAt)},
                                  {"rejected", outcome.rejected},
                                  {"wave_version", GameProperty::Instance().GetWaveVersion()}});
}

void ServerConfigCenter::VerifyCoupon(const std::string& coupon, std::function<void()> finished) {
  StartRoutine(CouponRoutine(coupon, std::move(finished)));
}

engine::Routine ServerConfigCenter::PendingCouponRoutine(std::string coupon) {
  // After the configuration, whose server time may bring the attendance alert first, and once the main
  // screen can show the answer as it would to a player who typed the code.
  co_await engine::Until([self = engine::Ref<ServerConfigCenter>(this)] {
    return self && self->configFinished && CanShowCouponAnswer();
  });
  VerifyCoupon(coupon);
}

engine::Routine ServerConfigCenter::CouponRoutine(std::string coupon, std::function<void()> finished) {
  OnExit done{std::move(finished)};
  if (baseURL.empty()) {
    engine::Trace::Event("coupon", {{"result", "failed"}, {"error", "offline"}});
    co_return;
  }
  // Kept before the server can pay it: until a definitive answer is credited, the next start asks again.
  GameProperty::Instance().SetPendingCoupon(coupon);
  // The install id is hexadecimal: nothing in it needs encoding.
  const std::string query =
      contract::CouponRequest::Target(engine::net::HttpClient::EncodeQueryValue(coupon), InstallId::Get());
  auto request = engine::net::HttpClient::Get(baseURL, query, {{"User-Agent", contract::CouponRequest::kAgent}});
  co_await engine::net::UntilDone(request);
  const auto& result = request->result();
  if (!result.ok) {
    // Nothing is shown: the activity indicator gives up on its own.
    engine::Trace::Event("coupon", {{"result", "failed"}, {"error", result.error}});
    co_return;
  }
  ActivityIndicatorController::Instance().Hide();
  const auto data = StrictJson::ParseObject(result.body);
  // Another alert (an attendance reward that came meanwhile) is not replaced: this one waits for it.
  co_await engine::Until([] { return CanShowCouponAnswer(); });
  if (!data || !data->contains(contract::CouponAnswerKeys::kResult)) {
    engine::Trace::Event("coupon", {{"result", "no_result"}, {"rubi", 0}, {"coin", 0}, {"costume", 0}});
    AlertViewController::Instance().Show(Util::LocalizedText("network_error_message"), nullptr);
    co_return;
  }
  CreditCouponAnswer(coupon, *data);
}

}  // namespace Kelvaran
