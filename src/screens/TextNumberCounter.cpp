/*
 * SetNumberCounting arms a count; Update then writes a linear step each frame, and at the end the
 * exact sum, before it disarms itself.
 */
#include "screens/TextNumberCounter.h"

#include <string>

#include "platform/core/Time.h"
#include "platform/ui/Text.h"

namespace Kelvaran {

void TextNumberCounter::SetNumberCounting(int current, int diff, float time) {
  numberText = gameObject().GetComponent<engine::ui::Text>();
  pendingNumber = current;
  diffNumber = diff;
  animationTime = time;
  bNumberCounting = true;
}

void TextNumberCounter::Update() {
  if (!bNumberCounting) return;
  elaspseTime += engine::Time::deltaTime();
  // A time of zero ends here on the first update, before the division below.
  if (elaspseTime >= animationTime) {
    if (numberText) numberText->SetText(std::to_string(pendingNumber + diffNumber));
    elaspseTime = 0;
    bNumberCounting = false;
    return;
  }
  const float value = static_cast<float>(pendingNumber) + elaspseTime / animationTime * static_cast<float>(diffNumber);
  // The cast drops the fraction: 100 by 50 over 2 s shows 112 at 0.5 s, from 112.5.
  if (numberText) numberText->SetText(std::to_string(static_cast<int>(value)));
}

}  // namespace Kelvaran
