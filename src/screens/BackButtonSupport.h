// The base of every closable panel: it is on the back-key stack while enabled, and the back key hides
// it. A derived panel with its own OnEnable or OnDisable calls these first.
#pragma once
#include "screens/BackButtonInterface.h"
#include "screens/ScreenPanel.h"

namespace Kelvaran {

class BackButtonSupport : public ScreenPanel, public BackButtonInterface {
 public:
  // Hides this panel's scene object, which takes it off the stack.
  void BackAction() override;

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace Kelvaran
