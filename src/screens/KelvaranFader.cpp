#include "screens/KelvaranFader.h"

#include "platform/ui/CanvasGroup.h"

namespace Kelvaran {

void KelvaranFader::Awake() {
  if (!canvasGroup) canvasGroup = GetComponent<engine::ui::CanvasGroup>();
  if (canvasGroup) startAlpha_ = canvasGroup->alpha();
}

void KelvaranFader::OnEnable() {
  if (!canvasGroup) return;
  fade_.Kill();
  // Real time: the cover must go away also over a paused game.
  fade_ = engine::Tween::Fade(*canvasGroup, 0.0f, FADE_TIME)
              .From(startAlpha_)
              .SetUpdate(true)
              .SetLink(gameObject())
              .OnComplete([self = engine::Ref<KelvaranFader>(this)] {
                if (self) self->gameObject().SetActive(false);
              });
}

// A cover hidden half way must not keep fading (nor hide itself later).
void KelvaranFader::OnDisable() { fade_.Kill(); }

}  // namespace Kelvaran
