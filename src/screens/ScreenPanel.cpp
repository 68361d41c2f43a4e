/*
 * Both hooks write the same event, differing in the shown flag, and keep no state here.
 */
#include "screens/ScreenPanel.h"

#include "platform/core/Trace.h"

namespace Kelvaran {

void ScreenPanel::OnEnable() { engine::Trace::Event("screen", {{"name", gameObject().name()}, {"shown", true}}); }

void ScreenPanel::OnDisable() { engine::Trace::Event("screen", {{"name", gameObject().name()}, {"shown", false}}); }

}  // namespace Kelvaran
