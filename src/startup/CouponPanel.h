// The coupon entry screen of the settings: the player types a code, the submit button sends it to the
// configuration client, and the server's answer is applied here (RefreshReslut).
//
// Trace event "coupon" {result, rubi, coin, costume}: what a "success" paid (rubies credited, coins
// announced, the costume granted or 0), or the result text of any other answer with zeros; written once
// the profile has committed what it paid.
#pragma once
#include <optional>

#include <nlohmann/json_fwd.hpp>

#include "contract/Wire.h"
#include "platform/core/Ref.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "screens/BackButtonSupport.h"

namespace Kelvaran {

class CouponPanel : public BackButtonSupport {
 public:
  engine::Ref<engine::ui::InputField> inputField;
  engine::Ref<engine::ui::Button> submitButton;

  // The submit button: shows the activity indicator and has the configuration client verify the typed
  // code. One request at a time: the button stays disabled until its answer is in.
  void VerifyCoupon();
  // Applies the server's answer to a coupon request.
  void RefreshReslut(const nlohmann::json& data);
  // The result of an answer, when it is one the game acts on.
  static std::optional<contract::CouponResult> ResultOf(const nlohmann::json& answer);

  bool requestInFlight() const { return requestInFlight_; }

 protected:
  // Submit is interactable exactly while the entry holds a character and no request is in flight.
  void Update() override;

 private:
  bool requestInFlight_ = false;
};

}  // namespace Kelvaran
