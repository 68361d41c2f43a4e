// Every sound of the game: twenty sources set in the scene, gated by the sound and music settings.
#pragma once
#include "platform/core/Component.h"
#include "platform/media/AudioSource.h"

namespace Kelvaran {

class AudioController : public engine::Component {
 public:
  using Source = engine::Ref<engine::AudioSource>;
  Source attackByArrow, attackBySword, birdArrearance, bomb, heroAttack, heroRageAttack, heroAttackLv2,
      heroAttackFail, heroNoMercy, heroDead, bgMain, bgGaming, dropCoin, dropRubi, button, coinCount,
      cameraShot, buyCostume, fanfare, upgrade;

  void PlaySound(const Source& audioSource);
  // PlaySound on the scene's controller; nothing while no scene has one.
  static void Play(Source AudioController::*sound);
  void PlayMusic(const Source& audioSource);
  void PlayMainMusic();
  void PlayGamingMusic();
  void MuteAllMusic();
  void UnMuteAllMusic();
  void PauseAllBG();
  void UnPauseAllBG();

 protected:
  void Awake() override;
  bool WantsUpdate() const override { return false; }
};

}  // namespace Kelvaran
