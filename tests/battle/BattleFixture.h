// A small real battle per test: an empty profile in a temporary folder, the hero in a test costume
// (avatar animator parsed from JSON), the controller, an emitter with one template per kind, and a
// trace recorder. Scenes are built from the real components and driven with Engine::Tick(1/60).
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "battle/AIArcher.h"
#include "battle/AIBase.h"
#include "battle/AIBomber.h"
#include "battle/AIEagle.h"
#include "battle/AIMiner.h"
#include "battle/AIMole.h"
#include "battle/AISolder.h"
#include "battle/EmitController.h"
#include "battle/GameCenter.h"
#include "battle/GameController.h"
#include "battle/Hero.h"
#include "battle/HeroProxy.h"
#include "battle/PrefebsController.h"
#include "battle/Projectile.h"
#include "battle/Tags.h"
#include "costumes/CostumeInfoParser.h"
#include "costumes/ItemManager.h"
#include "data/GameProperty.h"
#include "game/RuntimeGameobject.h"
#include "platform/Engine.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/services/Overlay.h"
#include "platform/core/Time.h"
#include "platform/core/Trace.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/services/Application.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/ui/Button.h"
#include "screens/InGamePanel.h"
#include "screens/RetryPanel.h"
#include "support/ProcessState.h"

namespace battle_test {

using namespace Kelvaran;

// Costume worn in the tests: three lives, one skill charge.
inline constexpr int kTestCostume = 990001;
// Equal to the first test costume except for its id and its second skill charge.
inline constexpr int kTestCostumeTwoCharges = 990002;
// RegisterTemplates registers the avatar under this name and the test costumes refer to it by the
// same constant, so the two cannot drift apart.
inline constexpr const char* kAvatarTemplate = "test_avatar";
// Enemy template names by emitter id.
inline const char* const kEnemyTemplates[WavePattern::KIND_COUNT] = {
    "test_soldier", "test_archer", "test_bomber", "test_mole", "test_eagle", "test_miner"};
// Distance of the emitter's points from the middle: the left ones stand at -4 and the right ones
// at 4.
inline constexpr float kSpawnX = 4.0f;

// The states a test avatar can play. Each heroDeadAnimation in kKinds must be a state here. The
// attacks raise OnFastEndAttack at 0.1 and OnEndAttack at their full length: 0.3 for a normal
// attack, 0.4 for a failed one. The death states neither loop nor name a next state.
inline const char* kAvatarController = R"({
  "default": "cha_stand00",
  "parameters": {"attackSpeed": 1.0, "failAttackSpeed": 1.0},
  "states": {
    "cha_stand00": {"length": 1.0, "loop": true},
    "cha_special": {"length": 1.0, "loop": true},
    "cha_start": {"length": 0.5, "next": "cha_stand00"},
    "cha_attack00": {"length": 0.3, "next": "cha_stand00", "speedParameter": "attackSpeed",
      "events": [{"time": 0.1, "name": "OnFastEndAttack"}, {"time": 0.3, "name": "OnEndAttack"}]},
    "cha_attack01": {"length": 0.3, "next": "cha_stand00", "speedParameter": "attackSpeed",
      "events": [{"time": 0.1, "name": "OnFastEndAttack"}, {"time": 0.3, "name": "OnEndAttack"}]},
    "cha_attack02": {"length": 0.3, "next": "cha_stand00", "speedParameter": "attackSpeed",
      "events": [{"time": 0.1, "name": "OnFastEndAttack"}, {"time": 0.3, "name": "OnEndAttack"}]},
    "cha_rageattack": {"length": 0.3, "next": "cha_stand00", "speedParameter": "attackSpeed",
      "events": [{"time": 0.1, "name": "OnFastEndAttack"}, {"time": 0.3, "name": "OnEndAttack"}]},
    "cha_fail_attack": {"length": 0.4, "next": "cha_stand00", "speedParameter": "failAttackSpeed",
      "events": [{"time": 0.1, "name": "OnFastEndAttack"}, {"time": 0.4, "name": "OnEndAttack"}]},
    "cha_rageSkill": {"length": 1.0, "next": "cha_stand00",
      "events": [{"time": 0.5, "name": "OnRageAttackHitPoint"}, {"time": 1.0, "name": "OnEndRageAttack"}]},
    "get_coin": {"length": 0.5, "next": "cha_stand00"},
    "cha_deadByAllow": {"length": 1.0},
    "cha_dead01": {"length": 1.0},
    "cha_deadBysword": {"length": 1.0},
    "cha_deadBySoldier": {"length": 1.0}
  }
})";

// The hit event falls at 0.25, halfway through the attack of 0.5, so a test can stop before the
// blow, between blow and end, or after the enemy has gone on to "stand".
inline const char* kEnemyController = R"({
  "default": "walk",
  "states": {
    "walk": {"length": 1.0, "loop": true},
    "attack": {"length": 0.5, "next": "stand", "events": [{"time": 0.25, "name": "OnAttackHitPoint"}]},
    "stand": {"length": 1.0, "loop": true},
    "win": {"length": 1.0, "loop": true},
    "dead00": {"length": 1.0, "loop": true},
    "dead02": {"length": 1.0, "loop": true}
  }
})";

// The eagle and the mole hurt by contact: their attack raises no hit event.
inline const char* kContactEnemyController = R"({
  "default": "walk",
  "states": {
    "walk": {"length": 1.0, "loop": true},
    "attack": {"length": 0.5, "next": "stand"},
    "stand": {"length": 1.0, "loop": true},
    "win": {"length": 1.0, "loop": true},
    "dead00": {"length": 1.0, "loop": true},
    "dead02": {"length": 1.0, "loop": true}
  }
})";

// The end event sits at 1.0, the full length of the shield state, so the shield is reported over
// just as the animation ends and "idle" follows.
inline const char* kShieldController = R"({
  "default": "idle",
  "states": {
    "idle": {"length": 1.0, "loop": true},
    "eff_sheild": {"length": 1.0, "next": "idle", "events": [{"time": 1.0, "name": "OnInvincibilityAnimationEnd"}]}
  }
})";

// The heart's second state plays once for 0.3 and names no state to follow.
inline const char* kHeartController = R"({
  "default": "idle",
  "states": {"idle": {"length": 1.0, "loop": true}, "gui_heart01": {"length": 0.3}}
})";

// Both states loop and neither leads to the other, so the glow changes only when code plays the
// other state.
inline const char* kSkillButtonController = R"({
  "default": "eff_button_idle",
  "states": {"eff_button_idle": {"length": 1.0, "loop": true}, "eff_button_on": {"length": 1.0, "loop": true}}
})";

// One list for the whole test process, even when several test files include this header. It
// outlives a single test, which is why SetUp clears it.
inline std::vector<nlohmann::json>& TraceLines() {
  static std::vector<nlohmann::json> lines;
  return lines;
}
// Stores a copy of the line, so tests can read it after the code that traced it has moved on.
inline void RecordTrace(const nlohmann::json& line) { TraceLines().push_back(line); }

// Parses the text anew on each call. A parse error is reported with EXPECT because ASSERT returns
// without a value and cannot be used in a function that returns one.
inline std::shared_ptr<const engine::AnimatorController> Controller(const char* json, const char* name) {
  auto parsed = engine::AnimatorController::Parse(json, name);
  EXPECT_TRUE(parsed) << parsed.error;
  return parsed.controller;
}

// Per-kind template values; the tests change a copy's fields where they need other ones.
struct KindSetup {
  float attackRange;
  float speed;
  // Must name a state of kAvatarController.
  const char* heroDeadAnimation;
  // Goes on the enemy's body, not on its root, which carries the ENEMY tag for each kind.
  const char* bodyTag;
};
// Indexed by emitter id in the same order as kEnemyTemplates. A new kind needs a row in both: the
// arrays are sized by KIND_COUNT, so a forgotten row would compile and leave zeros and null names.
inline const KindSetup kKinds[WavePattern::KIND_COUNT] = {
    {1.0f, 1.5f, "cha_deadBySoldier", "Untagged"},  // soldier
    {1.4f, 1.2f, "cha_deadBySoldier", "Untagged"},  // archer: its arrow decides the death
    {1.0f, 1.0f, "cha_deadBySoldier", "Untagged"},  // bomber
    {2.8f, 1.5f, "cha_deadBysword", Tags::MOLE},    // mole
    {2.4f, 2.0f, "cha_dead01", Tags::EAGLE},        // eagle
    {1.0f, 2.2f, "cha_deadBySoldier", "Untagged"},  // miner
};

// Builds an enemy in two levels: a root with the ENEMY tag, and under it a body with the AI, the
// animator and the trigger box. Kind and id have to mean the same enemy, since the type picks the
// component and the id picks the row of kKinds.
template <class Kind>
void BuildEnemy(engine::GameObject& root, int id) {
  root.SetTag(Tags::ENEMY);
  engine::GameObject& body = root.scene().Create("body", &root.transform());
  body.SetTag(kKinds[id].bodyTag);
  Kind& ai = body.AddComponent<Kind>();
  ai.attackRange = kKinds[id].attackRange;
  ai.speed = kKinds[id].speed;
  ai.heroDeadAnimationName = kKinds[id].heroDeadAnimation;
  auto& animator = body.AddComponent<engine::Animator>();
  if constexpr (std::is_same_v<Kind, AIEagle> || std::is_same_v<Kind, AIMole>) {
    animator.SetController(Controller(kContactEnemyController, "test_contact_enemy"));
  } else {
    animator.SetController(Controller(kEnemyController, "test_enemy"));
  }
  auto& box = body.AddComponent<engine::BoxCollider2D>();
  box.isTrigger = true;
  box.size = {0.5f, 0.5f};
  // Compiled for the archer alone, so the other kinds need not have these two fields.
  if constexpr (std::is_same_v<Kind, AIArcher>) {
    engine::GameObject& center = root.scene().Create("center", &body.transform());
    // The point hangs under the body and so turns with the enemy. For an archer standing at x = 4
    // and turned by 180 degrees, the offset of 0.3 points back towards the hero and puts it at x =
    // 3.7.
    center.transform().SetLocalPosition({0.3f, 0.6f, 0});
    ai.centerGameobject = &center;
    // The arrow is looked up by name while the archer is being built, so "test_arrow" has to be
    // registered by then.
    ai.arrowPrefebs = engine::Templates::Find("test_arrow");
  }
}

// Runs for each test and stores recipes under names: the functions given here create the objects
// inside a new root. Scenes and costumes refer to them by these names.
inline void RegisterTemplates() {
  using engine::Template;
  using engine::Templates;
  // The animator sits on a child called "avatar", with a "body" below that, and not on the root of
  // the template.
  Templates::Register(Template(kAvatarTemplate, [](engine::GameObject& root, const Template&) {
    engine::GameObject& avatar = root.scene().Create("avatar", &root.transform());
    avatar.AddComponent<engine::Animator>().SetController(Controller(kAvatarController, "test_avatar"));
    root.scene().Create("body", &avatar.transform());
  }));
  // Unlike an enemy, the arrow has its tag, its script and its trigger box all on the root.
  Templates::Register(Template("test_arrow", [](engine::GameObject& root, const Template&) {
    root.SetTag(Tags::ARROW);
    root.AddComponent<Projectile>();
    auto& box = root.AddComponent<engine::BoxCollider2D>();
    box.isTrigger = true;
    box.size = {0.2f, 0.2f};
  }));
  // A bare object with a tag. It serves as the damage, coin, ruby and bomb effect alike, so a
  // count of "Effect" shows how many appeared but not which sort.
  Templates::Register(Template("test_effect", [](engine::GameObject& root, const Template&) { root.SetTag("Effect"); }));
  // The index of the name, the AI type and the id must agree in each of these six lines. They are
  // written out because the type is a template argument, which a loop over ids cannot supply.
  Templates::Register(Template(kEnemyTemplates[0], [](engine::GameObject& r, const Template&) { BuildEnemy<AISolder>(r, 0); }));
  Templates::Register(Template(kEnemyTemplates[1], [](engine::GameObject& r, const Template&) { BuildEnemy<AIArcher>(r, 1); }));
  Templates::Register(Template(kEnemyTemplates[2], [](engine::GameObject& r, const Template&) { BuildEnemy<AIBomber>(r, 2); }));
  Templates::Register(Template(kEnemyTemplates[3], [](engine::GameObject& r, const Template&) { BuildEnemy<AIMole>(r, 3); }));
  Templates::Register(Template(kEnemyTemplates[4], [](engine::GameObject& r, const Template&) { BuildEnemy<AIEagle>(r, 4); }));
  Templates::Register(Template(kEnemyTemplates[5], [](engine::GameObject& r, const Template&) { BuildEnemy<AIMiner>(r, 5); }));
}

// The dictionary belongs to a singleton and can still hold the costumes from an earlier test. Both
// are added together, so finding the first is enough to return.
inline void AddTestCostumes() {
  auto& dic = CostumeInfoParser::Instance().infoDic;
  if (dic.contains(kTestCostume)) return;
  CostumeInfo three;
  three.id = kTestCostume;
  three.life = 3;
  three.prefebsName = kAvatarTemplate;
  three.skillInventory = 1;
  dic.emplace(three.id, three);
  CostumeInfo two = three;
  two.id = kTestCostumeTwoCharges;
  two.skillInventory = 2;
  dic.emplace(two.id, two);
}

// The Make functions build on each other through the pointers at the end of the class: make the
// hero and the emitter first, then the controller, then the panel. One made out of order takes
// whatever the pointer holds, which is null at the start. The scene owns the objects; the fixture
// only points to them.
class BattleFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::ForgetAssetBundle();
    // mkdtemp replaces the six X in place, so it needs a writable buffer, and afterwards the same
    // string holds the real folder name.
    std::string pattern = (std::filesystem::temp_directory_path() / "zorblast-battle-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dataDir_ = pattern;
    engine::Application::SetPersistentDataPath(dataDir_);
    engine::Application::SetDataPath(std::string(ZORBLAST_BINARY_DIR) + "/bin/data");
    engine::PlayerPrefs::Open(dataDir_ + "/profile.db");
    // A fixed seed gives each test the same random sequence, whichever tests ran before it.
    engine::Random::InitState(11);
    // Cleared before the listener is attached, so Events sees only what the current test has
    // traced.
    TraceLines().clear();
    engine::Trace::SetListener(&RecordTrace);
    RegisterTemplates();
    AddTestCostumes();
    GameProperty::Instance().SetCostumeID(kTestCostume);
    // Used skill charges sit in a singleton; without this a test could start with charges already
    // spent by the one before.
    ItemManager::Instance().usedSkillColdes.clear();
    // These values also live in a singleton, so each test sets them all again and may change them
    // freely.
    GameCenter& center = GameCenter::Instance();
    center.rageScore = 0;
    center.waveDelayWeight = 0.2f;
    center.delayChangeSubType = 0.8f;
    center.delayChangeLV = 1.0f;
    center.delayBomber = 0.1f;
    // The only wave calls for three enemies of id 0, the soldier, with a term of 1.0.
    center.wavePattern = nlohmann::json::parse(R"([[[{"count": 3, "id": 0, "term": 1.0}]]])");
  }
  // The order matters: process state is reset while the profile is still open, and the profile is
  // closed before the folder that holds it is deleted.
  void TearDown() override {
    testsupport::ResetProcessState();
    engine::Trace::SetListener(nullptr);
    engine::PlayerPrefs::Close();
    // With an error code, remove_all reports a failure instead of throwing, so a folder that
    // cannot be deleted does not fail the test.
    std::error_code ec;
    std::filesystem::remove_all(dataDir_, ec);
  }

  // Each frame is a fixed step of 1/60 second, so 30 frames make half a second at time scale 1,
  // however fast the machine is.
  static void Frames(int n) {
    for (int i = 0; i < n; ++i) engine::Engine::Tick(1.0 / 60);
  }
  // Frames until the game clock has advanced by `seconds` (at the current time scale).
  static void GameSeconds(double seconds) {
    const double until = engine::Time::timeAsDouble() + seconds;
    // A clock that stands still (a time scale left at 0) fails the test instead of hanging it.
    const int cap = static_cast<int>(seconds * 60 * 10) + 600;
    // The small tolerance covers rounding: sixty steps of 1/60 may add up to just under 1 and
    // would otherwise cost an extra frame. The cap leaves room for slow motion: 2 seconds need 120
    // frames at time scale 1 and may take up to 1800.
    for (int frame = 0; engine::Time::timeAsDouble() + 1e-9 < until; ++frame) {
      // A failure here leaves only this function, and the calling test goes on. The message names
      // the overlay on top, if one is showing.
      ASSERT_LT(frame, cap) << "the game clock stood still at time scale " << engine::Time::timeScale()
                            << (engine::Overlay::IsShowing() ? " under an overlay: " + engine::Overlay::Top()->kind : "");
      engine::Engine::Tick(1.0 / 60);
    }
  }
  // Returns copies in the order they were traced. A line without an "event" field reads as an
  // empty name and so matches no real one.
  static std::vector<nlohmann::json> Events(const std::string& name) {
    std::vector<nlohmann::json> out;
    for (const auto& line : TraceLines())
      if (line.value("event", "") == name) out.push_back(line);
    return out;
  }

  // The hero with hearts, a shield and a trigger body, wearing the test costume at its first frame.
  Hero& MakeHero() {
    engine::GameObject& go = engine::Scene::Active().Create("Hero");
    go.SetTag(Tags::HERO);
    auto& box = go.AddComponent<engine::BoxCollider2D>();
    box.isTrigger = true;
    box.size = {0.8f, 2.0f};
    // Raises the box by half its height, so it reaches from the hero's feet at 0 up to 2 instead
    // of being centred on the feet.
    box.offset = {0, 1.0f};
    Hero& hero = go.AddComponent<Hero>();
    engine::GameObject& hearts = engine::Scene::Active().Create("hearts", &go.transform());
    hero.heartRoot = &hearts;
    // Walks over the addresses of the two fields, so that each pass fills one. Both hearts have
    // the same object name and are told apart only by these fields.
    for (auto* slot : {&hero.firstHeart, &hero.secondHeart}) {
      engine::GameObject& heart = engine::Scene::Active().Create("heart", &hearts.transform());
      heart.AddComponent<engine::Animator>().SetController(Controller(kHeartController, "test_heart"));
      *slot = &heart;
    }
    // The shield is an object of its own in the scene, not a child of the hero, so it does not
    // follow the hero by parenthood. It starts switched off.
    engine::GameObject& shield = engine::Scene::Active().Create("shield");
    shield.AddComponent<engine::Animator>().SetController(Controller(kShieldController, "test_shield"));
    shield.AddComponent<HeroProxy>();
    shield.SetActive(false);
    hero.shieldReflectRootObject = &shield;
    hero.shieldAnimator = shield.GetComponent<engine::Animator>();
    hero.damagePrefebs = engine::Templates::Find("test_effect");
    // Kept for MakeController, which links the hero and the controller both ways.
    hero_ = &hero;
    return hero;
  }

  EmitController& MakeEmitter(bool active = true) {
    engine::GameObject& go = engine::Scene::Active().Create("Emitter");
    EmitController& emitter = go.AddComponent<EmitController>();
    // Makes an empty object that only marks a place. Eagles get points at height 2.5 and miners
    // slightly below the ground line, at -0.2.
    auto point = [](const char* name, float x, float y) {
      engine::GameObject& p = engine::Scene::Active().Create(name);
      p.transform().SetPosition({x, y, 0});
      return engine::Ref<engine::GameObject>(&p);
    };
    emitter.leftPosition = point("left", -kSpawnX, 0);
    emitter.rightPosition = point("right", kSpawnX, 0);
    emitter.leftEaglePosition = point("leftEagle", -kSpawnX, 2.5f);
    emitter.rightEaglePosition = point("rightEagle", kSpawnX, 2.5f);
    emitter.leftMinerPostion = point("leftMiner", -kSpawnX, -0.2f);
    emitter.rightMinerPostion = point("rightMiner", kSpawnX, -0.2f);
    // Filled in the order of kEnemyTemplates, so the position in the list is the emitter id.
    for (const char* name : kEnemyTemplates) emitter.enemysPrefebs.push_back(engine::Templates::Find(name));
    // Comes last, and no frame runs in between, so an active emitter has its points and templates
    // before its first tick.
    go.SetActive(active);
    emitter_ = &emitter;
    return emitter;
  }

  // Takes the hero and the emitter as they are now. A test may leave either out, and the
  // controller then gets null for it; the link back from the hero is made only if there is one.
  GameController& MakeController() {
    engine::GameObject& go = engine::Scene::Active().Create("GameController");
    GameController& game = go.AddComponent<GameController>();
    game.hero = hero_;
    game.emitController = emitter_;
    game.coinDropPrefebs = engine::Templates::Find("test_effect");
    game.rubiDropPrefebs = engine::Templates::Find("test_effect");
    engine::GameObject& rage = engine::Scene::Active().Create("rageEffect");
    rage.SetActive(false);
    game.rageEffectObject = &rage;
    if (hero_) hero_->gameController = &game;
    game_ = &game;
    return game;
  }

  // Hero, emitter (inactive), controller and effect templates.
  void BuildBattle() {
    // Hero and emitter come before the controller, which picks both up. The emitter is left
    // inactive, so a test has the field to itself until it switches the emitter on.
    MakeHero();
    MakeEmitter(false);
    MakeController();
    engine::GameObject& prefebs = engine::Scene::Active().Create("Prefebs");
    prefebs.AddComponent<PrefebsController>().bomeEffect = engine::Templates::Find("test_effect");
  }
  // The same, past its first frame (the costume is worn, the controller has reset the hero).
  void MakeBattle() {
    BuildBattle();
    Frames(1);
  }

  // The in-game panel with its skill button, retry panel and mission panel (hidden). Showing the panel
  // sets the battle's time scale; the clock is put back to 1 so that tests count plain seconds.
  InGamePanel& MakePanel() {
    // Needs the controller first, since both the panel and its retry panel are given game_ here.
    engine::GameObject& go = engine::Scene::Active().Create("InGamePanel");
    InGamePanel& panel = go.AddComponent<InGamePanel>();
    panel.gameController = game_;
    engine::GameObject& button = engine::Scene::Active().Create("skillButton", &go.transform());
    panel.rageAttackButton = &button.AddComponent<engine::ui::Button>();
    auto& glow = button.AddComponent<engine::Animator>();
    glow.SetController(Controller(kSkillButtonController, "test_skill_button"));
    panel.skillButtonAnimator = &glow;
    engine::GameObject& retry = engine::Scene::Active().Create("retryPanel", &go.transform());
    retry.AddComponent<RetryPanel>().gameController = game_;
    retry.SetActive(false);
    panel.retryPanel = &retry;
    engine::GameObject& mission = engine::Scene::Active().Create("missionPanel", &go.transform());
    mission.SetActive(false);
    panel.missionPanel = &mission;
    engine::Time::SetTimeScale(1.0f);
    panel_ = &panel;
    return panel;
  }

  // An enemy of that emitter id standing at x (its side from the sign of x).
  AIBase& Enemy(int id, float x, float y = 0) {
    // Creates the enemy straight from its template, without the emitter, so the fields set below
    // have to be filled in by hand. The id must be from 0 to 5, as it indexes the names unchecked.
    engine::GameObject& root = engine::Instantiate(kEnemyTemplates[id]);
    root.transform().SetPosition({x, y, 0});
    // Enemies on the right are turned to face the middle. At x = 0 an enemy is neither turned nor
    // marked as left.
    if (x > 0) root.transform().SetRotation(engine::Quaternion::Euler(0, 180, 0));
    // The AI sits on the body below the root, so the search has to include children. The returned
    // component is therefore on the child, while the position was set on the root.
    AIBase* ai = root.GetComponentInChildren<AIBase>();
    ai->left = x < 0;
    ai->emitSequenceLog = "test," + std::to_string(id);
    return *ai;
  }

  // Leaves out objects already marked for destruction, which the search can still find. Counting
  // by the ENEMY tag gives one per enemy, because only the root carries it.
  static int Count(const char* tag) {
    int n = 0;
    for (auto* o : engine::GameObject::FindGameObjectsWithTag(tag)) n += o->isPendingDestroy() ? 0 : 1;
    return n;
  }

  // Each pointer is null until its Make function has run and then refers to the object made last.
  Hero* hero_ = nullptr;
  EmitController* emitter_ = nullptr;
  GameController* game_ = nullptr;
  InGamePanel* panel_ = nullptr;
  std::string dataDir_;
};

}  // namespace battle_test
