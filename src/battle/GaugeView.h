// A gauge that animates to each new portion over 0.3 s.
#pragma once
#include "platform/core/Component.h"

namespace Kelvaran {

class GaugeController;

class GaugeView : public engine::Component {
 public:
  void SetPortion(float portion);
  engine::Ref<GaugeController> gaugeController;

 protected:
  void Start() override;
  bool WantsUpdate() const override { return false; }
};

}  // namespace Kelvaran
