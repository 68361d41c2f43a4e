// Click feedback of a button: the "button" sound (while sound is on) and a short shake of its scale.
#pragma once
#include "platform/anim/Tween.h"
#include "platform/core/Component.h"

namespace Kelvaran {

class KelvaranButton : public engine::Component {
 public:
  void PlayButtonClickSound();

 protected:
  void Start() override;
  bool WantsUpdate() const override { return false; }

 private:
  engine::Tween shake_;
};

}  // namespace Kelvaran
