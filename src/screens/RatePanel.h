// Asks the player to rate the game: rating starts the in-app review flow, later just closes.
#pragma once
#include "screens/BackButtonSupport.h"

namespace Kelvaran {

class GameController;

class RatePanel : public BackButtonSupport {
 public:
  void RateAction();
  void LaterAction();

  engine::Ref<GameController> gameController;

 protected:
  bool WantsUpdate() const override { return false; }

 private:
  // The scene's controller, else the registered one.
  GameController* Game() const;
};

}  // namespace Kelvaran
