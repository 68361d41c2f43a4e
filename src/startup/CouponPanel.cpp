#include "startup/CouponPanel.h"

#include <string>

#include <nlohmann/json.hpp>

#include "battle/Hero.h"
#include "game/RuntimeGameobject.h"
#include "costumes/CostumeInfoParser.h"
#include "costumes/ItemManager.h"
#include "data/GameProperty.h"
#include "data/Util.h"
#include "platform/core/GameObject.h"
#include "platform/core/Trace.h"
#include "platform/store/PlayerPrefs.h"
#include "screens/ActivityIndicatorController.h"
#include "screens/AlertViewController.h"
#include "screens/SettingPanel.h"
#include "services/GACenter.h"
#include "startup/ServerConfigCenter.h"
#include "startup/StrictJson.h"

namespace Kelvaran {
namespace {

using json = nlohmann::json;

// An amount of the answer: 0 when absent, not an integer, or outside 0..kMaxCouponAmount.
int Amount(const json& data, const char* key) {
  const auto it = data.find(key);
  if (it == data.end() || !StrictJson::IsInt32(*it)) return 0;
  const long long v = it->get<long long>();
  return v < 0 || v > contract::kMaxCouponAmount ? 0 : static_cast<int>(v);
}

// Once what the answer granted is committed, like the "rubi" line, so a trace never shows a payment the
// profile does not hold.
void TraceCoupon(const std::string& result, int rubi, int coin, int costume) {
  engine::PlayerPrefs::AfterCommit([=] {
    engine::Trace::Event("coupon", {{"result", result}, {"rubi", rubi}, {"coin", coin}, {"costume", costume}});
  });
}

}  // namespace

void CouponPanel::Update() {
  if (!submitButton) return;
  submitButton->interactable = inputField && !inputField->text().empty() && !requestInFlight_;
}

void CouponPanel::VerifyCoupon() {
  if (!inputField || inputField->text().empty() || requestInFlight_) return;
  ActivityIndicatorController::Instance().Show();
  engine::Ref<ServerConfigCenter> client = RuntimeGameobject::Instance().serverConfigCenter;
  if (!client) return;  // nothing to ask: the indicator gives up on its own
  requestInFlight_ = true;
  if (submitButton) submitButton->interactable = false;
  client->VerifyCoupon(inputField->text(), [self = engine::Ref<CouponPanel>(this)] {
    if (self) self->requestInFlight_ = false;
  });
}

std::optional<contract::CouponResult> CouponPanel::ResultOf(const json& answer) {
  const auto it = answer.find(contract::CouponAnswerKeys::kResult);
  if (it == answer.end() || !it->is_string()) return std::nullopt;
  return contract::ParseCouponResult(it->get_ref<const std::string&>());
}

void CouponPanel::RefreshReslut(const json& data) {
  const auto resultIt = data.find(contract::CouponAnswerKeys::kResult);
  if (resultIt == data.end() || !resultIt->is_string()) return;
  // The trace names the text as it came, also one the game does not act on.
  const std::string text = resultIt->get<std::string>();
  const std::optional<contract::CouponResult> result = ResultOf(data);
  AlertViewController& alert = AlertViewController::Instance();
  if (result != contract::CouponResult::Success) {
    TraceCoupon(text, 0, 0, 0);
    if (result == contract::CouponResult::UsedCoupon) alert.Show(Util::LocalizedText("alread_used_coupon"), nullptr);
    if (result == contract::CouponResult::Invalid) alert.Show(Util::LocalizedText("invalid_coupon"), nullptr);
    return;
  }

  const int coin = Amount(data, contract::CouponAnswerKeys::kCoin);
  const int rubi = Amount(data, contract::CouponAnswerKeys::kRubi);
  int costumeId = 0;
  const CostumeInfo* info = nullptr;
  if (const int asked = Amount(data, contract::CouponAnswerKeys::kCostume); asked > 0) {
    // A costume the catalogue does not know grants nothing; the coupon then pays its rubies only.
    info = CostumeInfoParser::Instance().GetCostumeInfoByID(asked);
    if (info) costumeId = asked;
  }

  GameProperty& profile = GameProperty::Instance();
  // Every grant of the answer reaches the profile in one commit: a kill cannot leave half of it.
  engine::PlayerPrefs::Batch batch;
  if (rubi > 0 && costumeId > 0) {
    BackAction();
    ItemManager::Instance().AddItem(costumeId);
    profile.AddRubi(rubi, "coupon");
    if (SettingPanel* settings = RuntimeGameobject::Instance().settingPanel.get();
        settings && settings->gameObject().activeInHierarchy())
      settings->BackAction();
    const std::string text = Util::Format(Util::LocalizedText("get_costume_and_rubi"),
                                          {info->Name(), Util::ToFormattedThousands(rubi)});
    alert.Show(text, [costumeId] {
      if (Hero* hero = RuntimeGameobject::Instance().hero.get()) hero->ApplyCostumeByID(costumeId, true);
      GameProperty::Instance().SetCostumeID(costumeId);
    });
  } else {
    if (coin > 0 && rubi > 0) {
      alert.Show(Util::Format(Util::LocalizedText("get_both_by_coupon"),
                              {Util::ToFormattedThousands(coin), std::to_string(rubi)}),
                 nullptr);
    } else if (coin > 0) {
      alert.Show(Util::Format(Util::LocalizedText("get_coin_by_coupon"), {Util::ToFormattedThousands(coin)}), nullptr);
    } else if (rubi > 0) {
      alert.Show(Util::Format(Util::LocalizedText("get_rubi_by_coupon"), {Util::ToFormattedThousands(rubi)}), nullptr);
    }
    if (rubi > 0) profile.AddRubi(rubi, "coupon");
  }
  GACenter::Instance().LogEvent(GACenter::CATEGORY::GAME, "use_server_coupon");
  TraceCoupon(text, rubi, coin, costumeId > 0 && rubi > 0 ? costumeId : 0);
  if (inputField) inputField->SetText("");
}

}  // namespace Kelvaran
