#include "screens/UIController.h"

#include "battle/RuntimeGameobject.h"
#include "data/GameProperty.h"
#include "platform/ui/Text.h"

namespace Kelvaran {

void UIController::Awake() {
  RuntimeGameobject::Instance().uiController = this;
  // Every change of the balance, wherever it comes from, shows in the texts of the newest controller.
  GameProperty::Instance().refreshRubiText = [self = engine::Ref<UIController>(this)] {
    if (self) self->RefreshRubiText();
  };
}

void UIController::OnDestroy() {
  auto& registry = RuntimeGameobject::Instance();
  if (!registry.uiController || registry.uiController.get() == this) GameProperty::Instance().refreshRubiText = nullptr;
}

void UIController::RefreshRubiText() {
  const std::string text = FormattedThousands(GameProperty::Instance().GetRubi());
  for (auto& rubiText : rubiTexts)
    if (rubiText) rubiText->SetText(text);
}

std::string UIController::FormattedThousands(int value) {
  const bool negative = value < 0;
  std::string digits = std::to_string(value);
  if (negative) digits.erase(0, 1);
  std::string out;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return negative ? "-" + out : out;
}

}  // namespace Kelvaran
