// Which costume carries which special skill: the skill component on the avatar, the avatar's own
// controller (hero_avatar with the skill's "cha_rageSkill") and the skill's effect drawing.
#pragma once
#include <string>

namespace engine {
class GameObject;
}

namespace scenes {

// The avatar controller of the costume: its skill's controller for a special costume, else hero_avatar.
std::string AvatarController(int costumeId);
// Adds the costume's skill and its effect drawing to the avatar (nothing for a plain costume).
void AddCostumeSkill(engine::GameObject& avatar, int costumeId);

}  // namespace scenes
