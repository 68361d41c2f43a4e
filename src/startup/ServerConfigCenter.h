// The configuration client: a component of the loading scene whose object survives scene loads. Before
// its first frame it asks the server for the configuration once; later the coupon panel asks it to
// verify coupon codes. The configuration is applied on the main thread whenever it arrives; a coupon
// answer once the main screen can show it.
//
// A coupon the server has paid must not be lost to a game that dies before crediting it: the code is
// kept in the profile ("pending_coupon") before it is sent, with the install id ("install_id"), and only
// a definitive answer (success, used, invalid) clears it, in the same profile commit as what it grants.
// A code still pending at the next start is asked again once the main screen is up; the server answers
// a repeat from the same install with the first answer. The codes whose success was credited are kept
// ("redeemed_coupons"), so that a repeated success of one of them pays nothing and reads as used.
//
// Trace events:
//   "config" {result: "applied" | "failed" | "malformed" | "offline", applied: [keys], stopped_at: key or
//            null, rejected: [keys], wave_version}  once per process
//   "coupon" {result, rubi, coin, costume}  in CouponPanel, and {result: "failed"} for a transport failure
#pragma once
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

namespace Kelvaran {

class ServerConfigCenter : public engine::Component {
 public:
  // Scheme and host of the server, no trailing slash: the settings' "server.baseUrl" at creation. Empty:
  // offline, no request is ever made.
  std::string baseURL;

  // What a configuration document did: the keys applied in order, the key the processing stopped at
  // (empty when it ran to the end), and values of the right kind that were not taken.
  struct Outcome {
    std::vector<std::string> applied;
    std::string stoppedAt;
    std::vector<std::string> rejected;
  };
  // Applies a configuration object key by key (the table order): a required key that is missing or a
  // value of the wrong kind ends the processing there; the keys before it stay applied.
  static Outcome ApplyConfig(const nlohmann::json& config);

  // Starts the coupon routine for that text. finished (optional) runs on the main thread when the
  // routine ends, however it ends.
  void VerifyCoupon(const std::string& coupon, std::function<void()> finished = nullptr);

  // The main screen is up with no alert over it: a coupon answer may show its own.
  static bool CanShowCouponAnswer();

  // The configuration request has been answered (or failed, or never started offline).
  bool configFinished = false;

 protected:
  void Awake() override;
  void Start() override;
  bool WantsUpdate() const override { return false; }

 private:
  engine::Routine ConfigRoutine();
  engine::Routine CouponRoutine(std::string coupon, std::function<void()> finished);
  engine::Routine PendingCouponRoutine(std::string coupon);
};

}  // namespace Kelvaran
