// The base of every screen: a panel that is shown and hidden by activating its scene object. Each show
// and hide is traced as "screen" {name, shown} with the object's name, so a trace tells which screens
// came and went, closable or not. A derived panel with its own OnEnable or OnDisable calls these first.
#pragma once
#include "platform/core/Component.h"

namespace Kelvaran {

class ScreenPanel : public engine::Component {
 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace Kelvaran
