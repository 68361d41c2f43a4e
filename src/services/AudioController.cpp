#include "services/AudioController.h"

#include "battle/GameController.h"
#include "data/GameProperty.h"
#include "data/Util.h"
#include "game/RuntimeGameobject.h"

namespace Kelvaran {

void AudioController::Awake() { RuntimeGameobject::Instance().audioController = this; }

// Util's look-up is defined beside what it finds, so the data layer does not depend on the scene registry.
AudioController* Util::GetAudioController() { return RuntimeGameobject::Instance().audioController.get(); }

void AudioController::PlaySound(const Source& audioSource) {
  if (audioSource && GameProperty::Instance().GetSoundOn()) audioSource->Play();
}

void AudioController::Play(Source AudioController::*sound) {
  if (AudioController* audio = Util::GetAudioController()) audio->PlaySound(audio->*sound);
}

void AudioController::PlayMusic(const Source& audioSource) {
  if (audioSource && GameProperty::Instance().GetMusicOn()) audioSource->Play();
}

void AudioController::PlayMainMusic() {
  if (bgGaming) bgGaming->Stop();
  PlayMusic(bgMain);
}

void AudioController::PlayGamingMusic() {
  if (bgMain) bgMain->Stop();
  PlayMusic(bgGaming);
}

void AudioController::MuteAllMusic() {
  if (bgMain) bgMain->SetMute(true);
  if (bgGaming) bgGaming->SetMute(true);
}

void AudioController::UnMuteAllMusic() {
  if (bgMain) bgMain->SetMute(false);
  if (bgGaming) bgGaming->SetMute(false);
  // The track that fits the battle restarts, also when music was off when its screen opened.
  const auto& gameController = RuntimeGameobject::Instance().gameController;
  const bool atMain = !gameController || gameController->status == GameController::STATUS::MAIN;
  const Source& track = atMain ? bgMain : bgGaming;
  if (track) track->Play();
}

void AudioController::PauseAllBG() {
  if (bgMain) bgMain->Pause();
  if (bgGaming) bgGaming->Pause();
}

void AudioController::UnPauseAllBG() {
  if (bgMain) bgMain->UnPause();
  if (bgGaming) bgGaming->UnPause();
}

}  // namespace Kelvaran
