/*
 * Each switch handler changes its setting first and then redraws, so the markers and state texts
 * follow the setting. The panel keeps no switch state of its own, and OnEnable runs the same
 * redraws to catch changes made while it was hidden. Music and sound go through AudioSwitches,
 * while the other two switches are read from and written to GameProperty.
 */
#include "screens/SettingPanel.h"

#include "battle/GameController.h"
#include "data/GameProperty.h"
#include "data/Util.h"
#include "game/RuntimeGameobject.h"
#include "platform/core/Trace.h"
#include "platform/ui/Text.h"
#include "screens/AudioSwitches.h"
#include "screens/InGamePanel.h"
#include "services/GACenter.h"

namespace Kelvaran {
namespace {
void ShowState(const engine::Ref<engine::ui::Text>& text, bool on) {
  if (text) text->SetText(Util::LocalizedText(on ? "ui_on" : "ui_off"));
}

void TraceSetting(const char* name, bool on) { engine::Trace::Event("setting", {{"name", name}, {"on", on}}); }
}  // namespace

void SettingPanel::OnEnable() {
  BackButtonSupport::OnEnable();
  AudioSwitches::ShowOffMarkers(musicOffImage, soundOffImage);
  RefreshStates();
}

// Redraws both texts whichever switch was turned, reading the profile again instead of taking the
// new value from the caller.
void SettingPanel::RefreshStates() {
  GameProperty& profile = GameProperty::Instance();
  ShowState(reduceMotionState, profile.GetReduceMotion());
  ShowState(leftHandedState, profile.GetLeftHanded());
}

void SettingPanel::ToggleMusicOn() {
  AudioSwitches::ToggleMusic();
  AudioSwitches::ShowOffMarkers(musicOffImage, soundOffImage);
}

void SettingPanel::ToggleSoundOn() {
  AudioSwitches::ToggleSound();
  AudioSwitches::ShowOffMarkers(musicOffImage, soundOffImage);
}

void SettingPanel::ToggleReduceMotion() {
  GameProperty& profile = GameProperty::Instance();
  const bool on = !profile.GetReduceMotion();
  profile.SetReduceMotion(on);
  TraceSetting("reduce_motion", on);
  RefreshStates();
}

void SettingPanel::ToggleLeftHanded() {
  GameProperty& profile = GameProperty::Instance();
  const bool on = !profile.GetLeftHanded();
  profile.SetLeftHanded(on);
  TraceSetting("left_handed", on);
  // ApplyHandedness takes no argument, so the new value is stored before the call; without an
  // in-game panel the call is skipped.
  if (InGamePanel* panel = RuntimeGameobject::Instance().ingamePanel.get()) panel->ApplyHandedness();
  RefreshStates();
}

void SettingPanel::MoreGameAction() {
  if (GameController* game = RuntimeGameobject::Instance().gameController.get()) game->ShowAndroidReview();
  GACenter::Instance().LogEvent(GACenter::CATEGORY::UI, "setting_rategame");
}

}  // namespace Kelvaran
