// A transient notice that hides itself after a while.
#pragma once
#include <string>

#include "screens/ScreenPanel.h"

namespace engine::ui {
class Text;
}

namespace Kelvaran {

class InformPanel : public ScreenPanel {
 public:
  void Show(const std::string& text, float theTime);

  engine::Ref<engine::ui::Text> informText;
  float appearTime = 0;

 protected:
  bool WantsUpdate() const override { return false; }
};

}  // namespace Kelvaran
