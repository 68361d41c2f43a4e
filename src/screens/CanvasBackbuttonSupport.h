// A back-key participant for a panel that stays active but stops drawing: the back key switches its
// canvas off and FrontAction switches it on again. It never pushes itself; whoever wants it on the stack
// pushes it.
#pragma once
#include "platform/core/Component.h"
#include "screens/BackButtonInterface.h"

namespace engine::ui {
class Canvas;
}

namespace Kelvaran {

class CanvasBackbuttonSupport : public engine::Component, public BackButtonInterface {
 public:
  void BackAction() override;
  void FrontAction();

  // The canvas on this object, taken before the first frame.
  engine::Ref<engine::ui::Canvas> canvas;

 protected:
  void Start() override;
  bool WantsUpdate() const override { return false; }
};

}  // namespace Kelvaran
