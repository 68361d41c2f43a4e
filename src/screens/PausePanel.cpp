#include "screens/PausePanel.h"

#include <string>

#include "battle/Hero.h"
#include "platform/core/Time.h"
#include "platform/ui/Text.h"
#include "screens/AudioSwitches.h"

namespace Kelvaran {

void PausePanel::OnEnable() {
  BackButtonSupport::OnEnable();
  engine::Time::SetTimeScale(0.0f);
  RefreshImages();
}

void PausePanel::OnDisable() {
  BackButtonSupport::OnDisable();
  // Hiding the panel ends its countdown; the next opening starts clean.
  willDestroy = false;
  // Leaving through the scene reload (the main screen) must not hand the main screen the battle's pace.
  // A skill paused mid-way goes on at its own pace.
  if (!isPendingDestroy()) engine::Time::SetTimeScale(Hero::CurrentRunTimeScale());
}

void PausePanel::RefreshImages() { AudioSwitches::ShowOffMarkers(musicOffImage, soundOffImage); }

void PausePanel::ToggleMusicOn() {
  AudioSwitches::ToggleMusic();
  RefreshImages();
}

void PausePanel::ToggleSoundOn() {
  AudioSwitches::ToggleSound();
  RefreshImages();
}

void PausePanel::BackAction() {
  if (willDestroy) return;
  willDestroy = true;
  if (centerObject) centerObject->SetActive(false);
  StartRoutine(ResumeCountdown());
}

engine::Routine PausePanel::ResumeCountdown() {
  // Real time: the run stays frozen at time scale 0 for the whole countdown.
  for (int n = 3; n >= 0; --n) {
    if (resumeText) resumeText->SetText(std::to_string(n));
    co_await engine::RealSeconds(COUNT_STEP);
  }
  if (centerObject) centerObject->SetActive(true);
  if (resumeText) resumeText->SetText("");
  willDestroy = false;
  BackButtonSupport::BackAction();
}

}  // namespace Kelvaran
