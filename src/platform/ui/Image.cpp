/*
 * Cuts a rectangle down to the share a straight fill covers, leaving it whole for other images.
 */
#include "platform/ui/Image.h"

namespace engine::ui {

Rect Image::FilledRect(Rect r) const {
  if (type != Type::Filled) return r;
  switch (fillMethod) {
    case FillMethod::Horizontal: {
      const float w = r.width * fillAmount_;
      // Filling from the right moves the left edge: x 10, width 200 and amount 0.25 give x 160,
      // width 50.
      return {fillOrigin == Right ? r.xMax() - w : r.x, r.y, w, r.height};
    }
    case FillMethod::Vertical: {
      const float h = r.height * fillAmount_;
      return {r.x, fillOrigin == Top ? r.yMax() - h : r.y, r.width, h};
    }
    case FillMethod::Radial360:
      break;
  }
  return r;
}

}  // namespace engine::ui
