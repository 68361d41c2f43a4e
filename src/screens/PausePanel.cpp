#include "screens/PausePanel.h"

#include <string>

#include "battle/Hero.h"
#include "data/GameProperty.h"
#include "data/Util.h"
#include "platform/core/Time.h"
#include "platform/ui/Text.h"
#include "services/AudioController.h"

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
  if (!isPendingDestroy()) engine::Time::SetTimeScale(Hero::BATTLE_TIME_SCALE);
}

void PausePanel::RefreshImages() {
  GameProperty& profile = GameProperty::Instance();
  if (musicOffImage) musicOffImage->SetActive(!profile.GetMusicOn());
  if (soundOffImage) soundOffImage->SetActive(!profile.GetSoundOn());
}

void PausePanel::ToggleMusicOn() {
  GameProperty& profile = GameProperty::Instance();
  const bool wasOn = profile.GetMusicOn();
  profile.SetMusicOn(!wasOn);
  RefreshImages();
  if (AudioController* audio = Util::GetAudioController()) {
    if (wasOn)
      audio->MuteAllMusic();
    else
      audio->UnMuteAllMusic();
  }
}

void PausePanel::ToggleSoundOn() {
  GameProperty& profile = GameProperty::Instance();
  profile.SetSoundOn(!profile.GetSoundOn());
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
