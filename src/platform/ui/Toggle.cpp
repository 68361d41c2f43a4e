/*
 * Keeps the toggle's state and its graphic in step, updating both before onValueChanged runs, so
 * listeners see the new state.
 */
#include "platform/ui/Toggle.h"

#include "platform/ui/Graphic.h"

namespace engine::ui {

void Toggle::SetIsOn(bool on) {
  if (on == isOn_) return;
  SetIsOnWithoutNotify(on);
  onValueChanged.Invoke(isOn_);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
  isOn_ = on;
  ShowGraphic();
}

void Toggle::ShowGraphic() {
  if (Graphic* g = graphic.get()) g->SetEnabled(isOn_);
}

}  // namespace engine::ui
