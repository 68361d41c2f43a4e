#include "screens/TweenWindow.h"

#include "platform/ui/RectTransform.h"

namespace Kelvaran {

void TweenWindow::Start() {
  if (!rectTransform) rectTransform = GetComponent<engine::ui::RectTransform>();
  engine::ui::RectTransform* rect = rectTransform.get();
  if (!rect) return;
  // The drop starts from (0, START_Y); only the height moves.
  auto drop = engine::Tween::To(
                  *rect, [rect] { return rect->anchoredPosition.y; },
                  [rect](float y) { rect->anchoredPosition = {0, y}; }, offsetY, DROP_TIME)
                  .From(START_Y);
  sequence = engine::Sequence::Create();
  sequence.Append(drop).SetUpdate(true).SetAutoKill(false);
}

// The first opening plays the sequence Start has just built; later ones replay it.
void TweenWindow::OnEnable() {
  if (sequence.IsActive()) sequence.Restart();
}

}  // namespace Kelvaran
