#include "screens/SettingPanel.h"

#include "battle/GameController.h"
#include "game/RuntimeGameobject.h"
#include "screens/AudioSwitches.h"
#include "services/GACenter.h"

namespace Kelvaran {

void SettingPanel::OnEnable() {
  BackButtonSupport::OnEnable();
  AudioSwitches::ShowOffMarkers(musicOffImage, soundOffImage);
}

void SettingPanel::ToggleMusicOn() {
  AudioSwitches::ToggleMusic();
  AudioSwitches::ShowOffMarkers(musicOffImage, soundOffImage);
}

void SettingPanel::ToggleSoundOn() {
  AudioSwitches::ToggleSound();
  AudioSwitches::ShowOffMarkers(musicOffImage, soundOffImage);
}

void SettingPanel::MoreGameAction() {
  if (GameController* game = RuntimeGameobject::Instance().gameController.get()) game->ShowAndroidReview();
  GACenter::Instance().LogEvent(GACenter::CATEGORY::UI, "setting_rategame");
}

}  // namespace Kelvaran
