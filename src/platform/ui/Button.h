// A push button: a press that goes down and comes up on it while it is interactable calls onClick.
#pragma once
#include "platform/ui/Selectable.h"
#include "platform/ui/UiEvent.h"

namespace engine::ui {

class Button : public Selectable {
 public:
  UiEvent<> onClick;

 protected:
  void OnClick() override { onClick.Invoke(); }
};

}  // namespace engine::ui
