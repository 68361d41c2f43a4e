#include "scenes/BattleTemplates.h"

#include "battle/AIArcher.h"
#include "battle/AIBomber.h"
#include "battle/AIEagle.h"
#include "battle/AIMiner.h"
#include "battle/AIMole.h"
#include "battle/AISolder.h"
#include "battle/AnimationEndDestroyer.h"
#include "battle/AttackCue.h"
#include "battle/EnemyInfo.h"
#include "battle/Hero.h"
#include "battle/Projectile.h"
#include "battle/StrikeMarker.h"
#include "battle/Tags.h"
#include "costumes/CostumeInfoParser.h"
#include "platform/anim/Animator.h"
#include "platform/media/AudioSource.h"
#include "platform/media/ClipTiming.h"
#include "platform/media/SpriteRenderer.h"
#include "scenes/CostumeSkills.h"
#include "scenes/SceneKit.h"

namespace scenes {
using namespace engine;
using namespace Kelvaran;

namespace {
// What a kind's template carries. The melee kinds stop inside the strike range, so a standing foe can
// always be struck, with the front of their drawing just clear of the hero's body (about 0.65 from his
// origin), so the swing is seen beside him: a kind too wide for that is drawn a little behind the point
// it stands on (drawnBack). Every kind comes into the strike's reach at least 0.4 s of game time before
// its hurt: the walkers wind up for 0.42 s or more, the mole jumps from inside the reach and the eagle
// hovers in it before its dive.
struct EnemySpec {
  size_t id;  // the index of the kind (EnemyInfo::KINDS) and of the template (kEnemyTemplates)
  float attackRange;
  float speed;
  float coinDropProbability;
  const char* heroDeadAnimationName;
  const char* weapon;
  engine::Vector3 weaponAt;  // where the hand (or the wing root) is on the body
  float drawnBack;           // how far behind its root the kind object (drawing, cue, body) sits
  engine::Vector3 markAt;    // the cue's mark, just above the head (kind object's space)
  bool glintOnWeapon;        // the glint rides the weapon (else it sits on the kind object)
  engine::Vector3 glintAt;   // where the attack comes from, in that object's space
};
constexpr engine::Vector3 kHand{0.45f, 0.9f};
constexpr EnemySpec kSoldier{0, 1.3f, 1.5f, 10, "cha_deadBysword", "sword", kHand, 0.05f, {0, 2.85f}, true, {0.2f, 1.45f}};
constexpr EnemySpec kArcher{1, 1.45f, 1.2f, 10, "cha_deadByAllow", "bow", kHand, 0.1f, {0, 2.85f}, false, {0.5f, 1.1f}};
constexpr EnemySpec kBomber{2, 1.45f, 1.0f, 20, "cha_dead01", "bomb", kHand, 0.2f, {0, 2.3f}, true, {0.05f, 0.85f}};
constexpr EnemySpec kMole{3, 1.3f, 1.5f, 15, "cha_deadBysword", "claw", kHand, 0, {0, 1.5f}, true, {1.0f, 0.45f}};
constexpr EnemySpec kEagle{4, 1.5f, 2.0f, 15, "cha_dead01", "wing", {-0.1f, 0.15f}, 0, {0.4f, 1.0f}, false, {1.35f, 0.05f}};
constexpr EnemySpec kMiner{5, 1.3f, 2.2f, 10, "cha_deadBysword", "pick", kHand, 0.1f, {0, 2.7f}, true, {1.2f, 1.5f}};

// Each template is named "enemy_" and its kind.
constexpr bool TemplatesNamedAfterKinds() {
  for (size_t id = 0; id < kEnemyTemplates.size(); ++id) {
    const std::string_view name = kEnemyTemplates[id];
    if (!name.starts_with("enemy_") || name.substr(6) != EnemyInfo::KINDS[id]) return false;
  }
  return kEnemyTemplates.size() == EnemyInfo::KINDS.size();
}
static_assert(TemplatesNamedAfterKinds());

// The wind-up cue, one look for every kind: the mark above the head (on the cue object) and the glint at
// the attack's source, both hidden until the enemy winds up.
AttackCue& BuildCue(GameObject& actor, GameObject& weapon, const EnemySpec& spec) {
  GameObject& cue = SpriteChild(actor, "cue", "enemy_cue_mark", spec.markAt, kLayerEffect, 2);
  AnimatorOn(cue, "enemy_cue");
  auto& attackCue = cue.AddComponent<AttackCue>();
  GameObject& glint =
      SpriteChild(spec.glintOnWeapon ? weapon : actor, "cue_glint", "enemy_cue_glint", spec.glintAt, kLayerEffect, 3);
  AnimatorOn(glint, "enemy_cue");
  attackCue.glint = &glint;
  glint.SetActive(false);
  cue.SetActive(false);
  return attackCue;
}

// root (tagged "Enemy", moved and destroyed by the kind) -> kind object (component, animator,
// trigger body) -> body and weapon drawings, and the cue.
template <class Kind>
Kind& BuildEnemy(GameObject& root, const EnemySpec& spec) {
  root.SetTag(Tags::ENEMY);
  const std::string kind(EnemyInfo::KINDS[spec.id]);
  GameObject& actor = Child(root, kind, {-spec.drawnBack, 0});
  GameObject& body = SpriteChild(actor, "body", "enemy_" + kind, {0, 0}, kLayerCharacter, 0);
  GameObject& weapon =
      SpriteChild(body, "weapon", "enemy_" + kind + "_" + spec.weapon, spec.weaponAt, kLayerCharacter, 1);
  AnimatorOn(actor, "enemy_" + kind);
  auto& ai = actor.AddComponent<Kind>();
  ai.attackRange = spec.attackRange;
  ai.speed = spec.speed;
  ai.coinDropProbability = spec.coinDropProbability;
  ai.heroDeadAnimationName = spec.heroDeadAnimationName;
  ai.attackCue = &BuildCue(actor, weapon, spec);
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

  // The arrow is drawn pointing up; the archer turns it a quarter toward the hero. Its tip carries the
  // cue's glint for the whole flight.
  Templates::Register(Template("arrow", [](GameObject& root, const Template&) {
    root.SetTag(Tags::ARROW);
    Sprite(root, "arrow", kLayerEffect, 0);
    SpriteChild(root, "cue_glint", "enemy_cue_glint", {0, 0.55f}, kLayerEffect, 1);
    TriggerBox(root, {0.15f, 0.6f});
    root.AddComponent<Projectile>();
  }));
}

// The strike's target rings (under the foe a tap would hit, one per side) and the out-of-range flicks at
// the two ends of the reach; the flick is drawn for the right side and mirrored for the left.
void RegisterStrikeMarker() {
  Templates::Register(Template("strike_marker", [](GameObject& root, const Template&) {
    auto& marker = root.AddComponent<StrikeMarker>();
    for (const bool left : {true, false}) {
      GameObject& ring = SpriteChild(root, left ? "leftMark" : "rightMark", "strike_target_mark", {}, kLayerBackground, 6);
      ring.SetActive(false);
      const float x = left ? -Hero::ATTACK_RANGE : Hero::ATTACK_RANGE;
      GameObject& flick = SpriteChild(root, left ? "leftTooFar" : "rightTooFar", "strike_too_far", {x, 0}, kLayerEffect, 4);
      if (left) flick.transform().SetLocalRotation(engine::Quaternion::Euler(0, 180, 0));
      AnimatorOn(flick, "strike_marker");
      flick.SetActive(false);
      (left ? marker.leftMark : marker.rightMark) = &ring;
      (left ? marker.leftTooFar : marker.rightTooFar) = &flick;
    }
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
      const ClipTiming timing = ClipTiming::Of(voice.clip);
      voice.clipLength = timing.length;
      voice.loop = timing.loop;
      AddCostumeSkill(avatar, id);
      AnimatorOn(avatar, AvatarController(id));
    }));
  }
}
}  // namespace

void RegisterBattleTemplates() {
  RegisterEnemies();
  RegisterStrikeMarker();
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
