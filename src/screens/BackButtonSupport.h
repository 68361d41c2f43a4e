// The base of every closable panel: it is on the back-key stack while enabled, and the back key hides
// it. A derived panel with its own OnEnable or OnDisable calls these first.
//
// Trace event "screen" {name, shown} whenever such a panel is shown or hidden.
#pragma once
#include "platform/core/Component.h"
#include "screens/BackButtonInterface.h"

namespace Kelvaran {

class BackButtonSupport : public engine::Component, public BackButtonInterface {
 public:
  // Hides this panel's scene object, which takes it off the stack.
  void BackAction() override;

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace Kelvaran
