/*
 * Switches only the canvas component, so the object stays active. Before Start has found a canvas,
 * both actions do nothing.
 */
#include "screens/CanvasBackbuttonSupport.h"

#include "platform/ui/Canvas.h"

namespace Kelvaran {

void CanvasBackbuttonSupport::Start() { canvas = GetComponent<engine::ui::Canvas>(); }

void CanvasBackbuttonSupport::BackAction() {
  if (canvas) canvas->SetEnabled(false);
}

void CanvasBackbuttonSupport::FrontAction() {
  if (canvas) canvas->SetEnabled(true);
}

}  // namespace Kelvaran
