// Asks the player to rate the game: rating starts the in-app review flow, later just closes.
#pragma once
#include "screens/BackButtonSupport.h"

namespace Kelvaran {

class RatePanel : public BackButtonSupport {
 public:
  void RateAction();
  void LaterAction();

 protected:
  bool WantsUpdate() const override { return false; }
};

}  // namespace Kelvaran
