/*
 * Passes portions on to a gauge, if one is wired, and starts it at half.
 */
#include "battle/GaugeView.h"

#include "battle/GaugeController.h"

namespace Kelvaran {

void GaugeView::Start() {
  if (gaugeController) gaugeController->SetPortion(0.5f);
}

void GaugeView::SetPortion(float portion) {
  if (gaugeController) gaugeController->SetPortion(portion, 0.3f);
}

}  // namespace Kelvaran
