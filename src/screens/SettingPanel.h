// The settings screen of the home screen: the music and sound switches and the rate button; the back
// key closes it.
#pragma once
#include "screens/BackButtonSupport.h"

namespace Kelvaran {

class SettingPanel : public BackButtonSupport {
 public:
  void ToggleMusicOn();
  void ToggleSoundOn();
  // The rate button: the in-app review flow.
  void MoreGameAction();

  engine::Ref<engine::GameObject> musicOffImage;
  engine::Ref<engine::GameObject> soundOffImage;
  engine::Ref<engine::GameObject> moreGameButton;

 protected:
  void OnEnable() override;
  bool WantsUpdate() const override { return false; }
};

}  // namespace Kelvaran
