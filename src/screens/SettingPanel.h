// The settings screen of the home screen: the music and sound switches, the reduce-motion and
// left-handed switches (each with its ON/OFF state), and the language, rate, coupon and links buttons;
// the back key closes it. A switch is stored at once and applies at once: shakes and flashes read it at
// every use, the in-game panel's controls change sides when it is turned.
//
// Trace event "setting" {name ("reduce_motion", "left_handed"), on} for each turn of a switch.
#pragma once
#include "screens/BackButtonSupport.h"

namespace engine::ui {
class Text;
}

namespace Kelvaran {

class SettingPanel : public BackButtonSupport {
 public:
  void ToggleMusicOn();
  void ToggleSoundOn();
  void ToggleReduceMotion();
  void ToggleLeftHanded();
  // The rate button: the in-app review flow.
  void MoreGameAction();

  engine::Ref<engine::GameObject> musicOffImage;
  engine::Ref<engine::GameObject> soundOffImage;
  engine::Ref<engine::GameObject> moreGameButton;
  engine::Ref<engine::ui::Text> reduceMotionState;
  engine::Ref<engine::ui::Text> leftHandedState;

 protected:
  void OnEnable() override;
  bool WantsUpdate() const override { return false; }

 private:
  void RefreshStates();
};

}  // namespace Kelvaran
