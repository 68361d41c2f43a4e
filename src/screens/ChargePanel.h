// Offers rubies for watching a rewarded advertisement.
#pragma once
#include "screens/BackButtonSupport.h"

namespace engine::ui {
class Text;
}

namespace Kelvaran {

class ChargePanel : public BackButtonSupport {
 public:
  void WatchAD();

  engine::Ref<engine::ui::Text> chargeText;

 protected:
  void Start() override;
  bool WantsUpdate() const override { return false; }
};

}  // namespace Kelvaran
