// An on/off switch: each click flips isOn; `graphic` (the check mark) is enabled exactly while on.
#pragma once
#include "platform/core/Ref.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiEvent.h"

namespace engine::ui {

class Toggle : public Selectable {
 public:
  bool isOn() const { return isOn_; }
  // Sets the state; onValueChanged runs only when it changes.
  void SetIsOn(bool on);
  void SetIsOnWithoutNotify(bool on);
  Ref<Graphic> graphic;
  UiEvent<bool> onValueChanged;

 protected:
  void OnEnable() override { ShowGraphic(); }
  void OnClick() override { SetIsOn(!isOn_); }

 private:
  void ShowGraphic();
  bool isOn_ = true;
};

}  // namespace engine::ui
