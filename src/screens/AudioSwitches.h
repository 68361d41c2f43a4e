// The music and sound switches that the pause and settings panels share: each flips its stored
// setting, and an "off" marker object shows while its setting is off.
#pragma once
#include "platform/core/Ref.h"

namespace engine {
class GameObject;
}

namespace Kelvaran {

namespace AudioSwitches {
void ShowOffMarkers(const engine::Ref<engine::GameObject>& musicOff, const engine::Ref<engine::GameObject>& soundOff);
// Flips music_on and mutes or restores every music source to match.
void ToggleMusic();
// Flips sound_on (the profile refreshes the hero's voice source).
void ToggleSound();
}  // namespace AudioSwitches

}  // namespace Kelvaran
