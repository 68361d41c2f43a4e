/*
 * Reads and flips the music and sound settings kept in the profile, and shows the off markers from
 * them. Toggling does not touch the markers; a caller refreshes them with ShowOffMarkers.
 */
#include "screens/AudioSwitches.h"

#include "data/GameProperty.h"
#include "data/Util.h"
#include "platform/core/GameObject.h"
#include "services/AudioController.h"

namespace Kelvaran::AudioSwitches {

void ShowOffMarkers(const engine::Ref<engine::GameObject>& musicOff, const engine::Ref<engine::GameObject>& soundOff) {
  GameProperty& profile = GameProperty::Instance();
  if (musicOff) musicOff->SetActive(!profile.GetMusicOn());
  if (soundOff) soundOff->SetActive(!profile.GetSoundOn());
}

void ToggleMusic() {
  GameProperty& profile = GameProperty::Instance();
  // Read before the write, because the old value selects the call below: music that was on is
  // muted. The setting changes even without an audio controller.
  const bool wasOn = profile.GetMusicOn();
  profile.SetMusicOn(!wasOn);
  if (AudioController* audio = Util::GetAudioController()) {
    if (wasOn)
      audio->MuteAllMusic();
    else
      audio->UnMuteAllMusic();
  }
}

void ToggleSound() {
  GameProperty& profile = GameProperty::Instance();
  profile.SetSoundOn(!profile.GetSoundOn());
}

}  // namespace Kelvaran::AudioSwitches
