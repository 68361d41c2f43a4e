#include "scenes/CostumeSkills.h"

#include <memory>

#include "costumes/CopSpecialSkill.h"
#include "costumes/HulpSpecialSkill.h"
#include "costumes/JangoSpecialSkill.h"
#include "costumes/MonkSpecialSkill.h"
#include "costumes/PowerrangerSpecialSkill.h"
#include "costumes/SamuraiSpecialSkill.h"
#include "costumes/WrestlerSpecialSkill.h"
#include "platform/core/GameObject.h"
#include "scenes/SceneKit.h"

namespace scenes {
using namespace engine;
using namespace Kelvaran;

namespace {
// The skill's name gives its controller (hero_avatar_<name>, from assets/anim/skills/<name>.state.json),
// its effect sprite (skill_fx_<name>) and the skill button's art (skill_<name>1, in the costume table).
struct CostumeSkill {
  int costumeId;
  const char* name;
  SpecialSkill& (*add)(GameObject&);
};

template <class Skill>
SpecialSkill& Add(GameObject& avatar) {
  return avatar.AddComponent<Skill>();
}

constexpr CostumeSkill kSkills[] = {
    {10016, "thunderclap", &Add<CopSpecialSkill>},      {10021, "ironfist", &Add<WrestlerSpecialSkill>},
    {10026, "twinfang", &Add<JangoSpecialSkill>},       {10029, "hundredpalm", &Add<MonkSpecialSkill>},
    {10031, "prismburst", &Add<PowerrangerSpecialSkill>}, {10033, "moonblade", &Add<SamuraiSpecialSkill>},
    {10035, "earthshaker", &Add<HulpSpecialSkill>},
};

const CostumeSkill* Find(int costumeId) {
  for (const CostumeSkill& skill : kSkills)
    if (skill.costumeId == costumeId) return &skill;
  return nullptr;
}
}  // namespace

std::string AvatarController(int costumeId) {
  const CostumeSkill* skill = Find(costumeId);
  return skill ? std::string("hero_avatar_") + skill->name : std::string("hero_avatar");
}

void AddCostumeSkill(GameObject& avatar, int costumeId) {
  const CostumeSkill* skill = Find(costumeId);
  if (!skill) return;
  SpecialSkill& component = skill->add(avatar);
  // Drawn over the hero's parts (the avatar's drawings all go to the hero's layer); the skill's state
  // moves, scales and shows it.
  GameObject& effect = SpriteChild(avatar, "skillEffect", std::string("skill_fx_") + skill->name, {0, 1.3f}, kLayerEffect, 6);
  effect.SetActive(false);
  component.effectObject = &effect;
}

}  // namespace scenes
