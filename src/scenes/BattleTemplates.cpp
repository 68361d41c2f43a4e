#include "scenes/BattleTemplates.h"

#include "battle/AIArcher.h"
#include "battle/AIBomber.h"
#include "battle/AIEagle.h"
#include "battle/AIMiner.h"
#include "battle/AIMole.h"
#include "battle/AISolder.h"
#include "battle/AnimationEndDestroyer.h"
#include "battle/Projectile.h"
#include "battle/Tags.h"
#include "costumes/CostumeInfoParser.h"
#include "platform/anim/Animator.h"
#include "platform/media/AudioSource.h"
#include "platform/media/SpriteRenderer.h"
#include "scenes/CostumeSkills.h"
#include "scenes/SceneKit.h"

namespace scenes {
using namespace engine;
using namespace Kelvaran;

namespace {
// What a kind's template carries. Melee kinds stop inside the strike range and wind up for at least
// 0.4 s; the eagle starts its dive 3.5 away at speed 10 and the mole jumps for 0.8 s, both long enough to
// see coming. The ramp of the wave pattern was tuned with these values.
struct EnemySpec {
  const char* kind;
  float attackRange;
  float speed;
  float coinDropProbability;
  const char* heroDeadAnimationName;
  const char* weapon;
  engine::Vector3 weaponAt{0.45f, 0.9f};  // where the hand (or the wing root) is on the body
};
constexpr EnemySpec kSoldier{"soldier", 1.0f, 1.5f, 10, "cha_deadBysword", "sword"};
constexpr EnemySpec kArcher{"archer", 1.4f, 1.2f, 10, "cha_deadByAllow", "bow"};
constexpr EnemySpec kBomber{"bomber", 1.0f, 1.0f, 20, "cha_dead01", "bomb"};
constexpr EnemySpec kMole{"mole", 2.2f, 1.5f, 15, "cha_deadBysword", "claw"};
constexpr EnemySpec kEagle{"eagle", 3.5f, 2.0f, 15, "cha_dead01", "wing", {-0.1f, 0.15f}};
constexpr EnemySpec kMiner{"miner", 1.0f, 2.2f, 10, "cha_deadBysword", "pick"};

// root (tagged "Enemy", moved and destroyed by the kind) -> kind object (component, animator,
// trigger body) -> body and weapon drawings.
template <class Kind>
Kind& BuildEnemy(GameObject& root, const EnemySpec& spec) {
  root.SetTag(Tags::ENEMY);
  GameObject& actor = Child(root, spec.kind);
  GameObject& body = SpriteChild(actor, "body", std::string("enemy_") + spec.kind, {0, 0}, kLayerCharacter, 0);
  SpriteChild(body, "weapon", std::string("enemy_") + spec.kind + "_" + spec.weapon, spec.weaponAt, kLayerCharacter, 1);
  AnimatorOn(actor, std::string("enemy_") + spec.kind);
  auto& ai = actor.AddComponent<Kind>();
  ai.attackRange = spec.attackRange;
  ai.speed = spec.speed;
  ai.coinDropProbability = spec.coinDropProbability;
  ai.heroDeadAnimationName = spec.heroDeadAnimationName;
  return ai;
}

void RegisterEnemies() {
  Templates::Register(Template(kEnemyTemplates[0], [](GameObject& r, const Template&) { BuildEnemy<AISolder>(r, kSoldier); }));
  Templates::Register(Template(kEnemyTemplates[1], [](GameObject& r, const Template&) {
    auto& archer = BuildEnemy<AIArcher>(r, kArcher);
    archer.arrowPrefebs = Templates::Find("arrow");
    archer.centerGameobject = &Child(archer.gameObject(), "center", {0.5f, 1.1f});
  }));
  Templates::Register(Template(kEnemyTemplates[2], [](GameObject& r, const Template&) { BuildEnemy<AIBomber>(r, kBomber); }));
  Templates::Register(Template(kEnemyTemplates[3], [](GameObject& r, const Template&) {
    auto& mole = BuildEnemy<AIMole>(r, kMole);
    mole.gameObject().SetTag(Tags::MOLE);
    TriggerBox(mole.gameObject(), {0.7f, 0.7f}, {0, 0.35f});
  }));
  Templates::Register(Template(kEnemyTemplates[4], [](GameObject& r, const Template&) {
    auto& eagle = BuildEnemy<AIEagle>(r, kEagle);
    eagle.gameObject().SetTag(Tags::EAGLE);
    TriggerBox(eagle.gameObject(), {0.7f, 0.45f});
  }));
  Templates::Register(Template(kEnemyTemplates[5], [](GameObject& r, const Template&) { BuildEnemy<AIMiner>(r, kMiner); }));

  // The arrow is drawn pointing up; the archer turns it a quarter toward the hero.
  Templates::Register(Template("arrow", [](GameObject& root, const Template&) {
    root.SetTag(Tags::ARROW);
    Sprite(root, "arrow", kLayerEffect, 0);
    TriggerBox(root, {0.15f, 0.6f});
    root.AddComponent<Projectile>();
  }));
}

void RegisterEffect(const char* name, const char* sprite, const char* controller) {
  Templates::Register(Template(name, [sprite, controller](GameObject& root, const Template&) {
    Sprite(root, sprite, kLayerEffect, 5);
    AnimatorOn(root, controller);
    root.AddComponent<AnimationEndDestroyer>();
  }));
}

// A pickup rises from where it dropped and removes its holder at the end.
void RegisterPickup(const char* name, const char* sprite) {
  Templates::Register(Template(name, [sprite](GameObject& root, const Template&) {
    GameObject& icon = SpriteChild(root, "icon", sprite, {}, kLayerEffect, 6);
    AnimatorOn(icon, "effect_coin");
    icon.AddComponent<AnimationEndDestroyer>();
  }));
}

// Every costume shares one rig; its look comes from sprites named after the costume, and a special costume
// adds its skill and the skill's controller (CostumeSkills). The first child of
// the copy becomes the hero's avatar.
void RegisterCostumes() {
  for (const CostumeInfo& info : CostumeInfoParser::Instance().infoList) {
    const int id = info.id;
    Templates::Register(Template(info.prefebsName, [id](GameObject& root, const Template&) {
      GameObject& avatar = Child(root, "avatar");
      const std::string look = "costume_" + std::to_string(id);
      GameObject& body = SpriteChild(avatar, "body", look + "_body", {0, 0}, kLayerHero, 0);
      SpriteChild(body, "head", look + "_head", {0, 2.2f}, kLayerHero, 2);
      SpriteChild(body, "arm", look + "_weapon", {0.35f, 1.3f}, kLayerHero, 3);
      GameObject& slash = SpriteChild(avatar, "slash", "effect_slash", {1.0f, 1.3f}, kLayerEffect, 1);
      slash.SetActive(false);
      auto& voice = avatar.AddComponent<AudioSource>();
      voice.clip = "voice_hero";
      voice.clipLength = 0.6f;
      AddCostumeSkill(avatar, id);
      AnimatorOn(avatar, AvatarController(id));
    }));
  }
}
}  // namespace

std::string CostumeTemplateName(int costumeId) {
  const CostumeInfo* info = CostumeInfoParser::Instance().GetCostumeInfoByID(costumeId);
  return info ? info->prefebsName : std::string();
}

void RegisterBattleTemplates() {
  RegisterEnemies();
  RegisterEffect("effect_damage", "effect_hit", "effect_damage");
  RegisterEffect("effect_bomb", "effect_bomb", "effect_bomb");
  RegisterEffect("effect_pang", "effect_pang", "effect_pang");
  RegisterEffect("effect_purchase", "effect_purchase", "effect_purchase");
  RegisterPickup("pickup_coin", "pickup_coin");
  RegisterPickup("pickup_ruby", "pickup_ruby");
  RegisterEffect("effect_sparks", "effect_hit", "effect_sparks");  // where a blade meets (KillFeedback)
  RegisterCostumes();
}

}  // namespace scenes
