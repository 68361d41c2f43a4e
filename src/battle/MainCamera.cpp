/*
 * Passes the blur switch on to the wired camera and does nothing when none is set.
 */
#include "battle/MainCamera.h"

namespace Kelvaran {

void MainCamera::SetBlur(bool enabled) {
  if (blurComponent) blurComponent->blur = enabled;
}

}  // namespace Kelvaran
