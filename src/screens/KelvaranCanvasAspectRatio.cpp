/*
 * Compares width over height once: 1536 by 2048 gives 0.75 and matches the height, while 1080 by
 * 1920 gives exactly 0.5625 and changes nothing.
 */
#include "screens/KelvaranCanvasAspectRatio.h"

#include "platform/core/Input.h"
#include "platform/ui/Canvas.h"

namespace Kelvaran {

void KelvaranCanvasAspectRatio::Awake() {
  const float aspect = static_cast<float>(engine::Screen::width()) / static_cast<float>(engine::Screen::height());
  if (aspect > BASE_ASPECTRATIO)
    if (auto* canvas = GetComponent<engine::ui::Canvas>()) canvas->matchWidthOrHeight = 1.0f;
}

}  // namespace Kelvaran
