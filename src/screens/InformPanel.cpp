#include "screens/InformPanel.h"

#include "platform/ui/Text.h"

namespace Kelvaran {
namespace {
// Real time, so a notice shown during a pause still goes away. Hiding the panel ends every wait of it,
// which is how the first of two overlapping notices cuts the second one short.
engine::Routine HideAfter(engine::GameObject* panel, float seconds) {
  co_await engine::RealSeconds(seconds);
  panel->SetActive(false);
}
}  // namespace

void InformPanel::Show(const std::string& text, float theTime) {
  gameObject().SetActive(true);
  if (informText) informText->SetText(text);
  appearTime = theTime;
  StartRoutine(HideAfter(&gameObject(), appearTime));
}

}  // namespace Kelvaran
