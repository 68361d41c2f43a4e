#include "screens/KelvaranButton.h"

#include "data/Util.h"
#include "platform/ui/Button.h"
#include "services/AudioController.h"

namespace Kelvaran {
namespace {
constexpr float kShakeTime = 0.1f;
constexpr float kShakeStrength = 1.0f;
constexpr int kShakeVibrato = 10;
constexpr float kShakeRandomness = 90.0f;
}  // namespace

void KelvaranButton::Start() {
  if (auto* button = GetComponent<engine::ui::Button>())
    button->onClick.AddListener([self = engine::Ref<KelvaranButton>(this)] {
      if (self) self->PlayButtonClickSound();
    });
}

void KelvaranButton::PlayButtonClickSound() {
  AudioController::Play(&AudioController::button);
  // A shake measures from the scale it starts at: finish the previous one first, or fast clicks would
  // leave the button at a shaken size. Real time, so buttons over a paused game shake as well.
  shake_.Kill(true);
  shake_ = engine::Tween::ShakeScale(transform(), kShakeTime, kShakeStrength, kShakeVibrato, kShakeRandomness, true)
               .SetUpdate(true);
}

}  // namespace Kelvaran
