// The screens' controller: reaches the panels and refreshes every shown ruby balance.
#pragma once
#include <string>
#include <vector>

#include "platform/core/Component.h"

namespace engine::ui {
class Text;
}

namespace Kelvaran {

class InGamePanel;
class MainPanel;

class UIController : public engine::Component {
 public:
  // Writes the stored ruby count, with thousands separators, into every registered ruby text.
  void RefreshRubiText();
  // The number grouped by thousands with commas ("1,234,567"), minus sign in front.
  static std::string FormattedThousands(int value);

  engine::Ref<InGamePanel> ingamePanel;
  engine::Ref<MainPanel> mainPanel;
  std::vector<engine::Ref<engine::ui::Text>> rubiTexts;

 protected:
  void Awake() override;
  void OnDestroy() override;
  bool WantsUpdate() const override { return false; }
};

}  // namespace Kelvaran
