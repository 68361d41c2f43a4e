/*
 * Builds the whole playable scene in one pass, creating objects, adding components and pointing
 * them at each other, with what is made so far carried from builder to builder in a Battle value.
 * The order of the builders is part of the design: the controller comes before the camera, the
 * emitter and the screens, which write through its pointer, and the screens come last because they
 * also read the hero and the Camera. Links that run both ways, such as hero and controller, are
 * set once both ends exist. Expected links are gathered along the way and settled by one Finish at
 * the end.
 */
#include "scenes/MainScene.h"

#include "battle/AnimatorEventHandler.h"
#include "battle/Background.h"
#include "battle/CameraShake.h"
#include "battle/CustomCamera.h"
#include "battle/EmitController.h"
#include "battle/GameController.h"
#include "battle/Hero.h"
#include "battle/HeroProxy.h"
#include "battle/InformText.h"
#include "battle/MainCamera.h"
#include "battle/PrefebsController.h"
#include "battle/StrikeMarker.h"
#include "battle/Tags.h"
#include "costumes/CostumePanel.h"
#include "data/Util.h"
#include "platform/anim/Animator.h"
#include "platform/media/AudioSource.h"
#include "platform/media/ClipTiming.h"
#include "platform/media/Camera.h"
#include "platform/media/SpriteRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "scenes/BattleTemplates.h"
#include "scenes/CameraFrame.h"
#include "scenes/HomeScreens.h"
#include "scenes/OverlayScreens.h"
#include "scenes/RunScreens.h"
#include "scenes/SceneKit.h"
#include "scenes/SceneWires.h"
#include "screens/GameoverPanel.h"
#include "screens/InGamePanel.h"
#include "screens/KelvaranCanvasAspectRatio.h"
#include "screens/UIController.h"
#include "services/AudioController.h"

namespace scenes {
using namespace engine;
using namespace Kelvaran;

namespace {
// The arena in world units: the hero stands at the origin on the ground line; the camera (camera.json)
// shows 12 units across (9:16), spawn points sit just outside the picture.
constexpr float kSpawnX = 6.6f;
// Height of the eagle spawn points; the emitter's other points lie on the ground line at y 0.
constexpr float kEagleSpawnY = 3.2f;

// What the build has made so far: the registry's slots, the wires to check at its end, the camera.
struct Battle {
  // Filled slot by slot, so a builder that writes through a slot must run after the one that sets
  // it.
  MainSceneSlots built;
  SceneWires wires{"Main"};
  // Loaded before any builder runs: the camera, the backdrops and the rage effect all take their
  // height from centerY.
  CameraFrame camera;
  Ref<Camera> mainCamera;
};

// Writes through built.gameController, so it must follow BuildBattleController, and leaves the
// Camera in battle.mainCamera for BuildScreens to give to the home screen.
void BuildCamera(Scene& scene, Battle& battle) {
  GameObject& obj = scene.Create("Main Camera");
  obj.SetTag("MainCamera");
  obj.transform().SetPosition({0, battle.camera.centerY, -10});
  auto& camera = obj.AddComponent<Camera>();
  // Half the visible height: 12 units across at 9:16 make 12 * 16 / 9 = 21.33 units high, so about
  // 10.67 here.
  camera.orthographicSize = battle.camera.halfHeight;
  camera.backgroundColor = Color::black();
  obj.AddComponent<CustomCamera>();
  auto& main = obj.AddComponent<MainCamera>();
  main.blurComponent = &camera;
  battle.built.gameController->mainCamera = &main;
  battle.mainCamera = &camera;
}

// The backdrops and the ground mark are children of the root that carries the shake and the
// animator, so they move with it.
void BuildArena(Scene& scene, Battle& battle) {
  GameObject& root = scene.Create("Background");
  auto& background = root.AddComponent<Background>();
  background.backgroundShake = &root.AddComponent<CameraShake>();
  background.animator = &AnimatorOn(root, "background");
  root.AddComponent<AnimatorEventHandler>();  // receives the battle entry's ActivateEmitController
  // The push order keeps an index in backgrounds equal to the number in the name: backgrounds[2]
  // is backdrop_2.
  for (int i = 0; i < 3; ++i) {
    GameObject& backdrop = SpriteChild(root, "backdrop_" + std::to_string(i), "backdrop_" + std::to_string(i),
                                       {0, battle.camera.centerY}, kLayerBackground, 0);
    background.backgrounds.push_back(&backdrop);
  }
  // Order 5 draws the mark over the backdrops, which share its layer at order 0.
  SpriteChild(root, "strike_range", "ground_range_mark", {0, -0.05f}, kLayerBackground, 5);
  // Apart from the backdrop, which shakes: its rings sit on the foes.
  battle.built.strikeMarker = Instantiate("strike_marker").GetComponent<StrikeMarker>();
  // A mirrored pair, each half a unit from the hero's column at x 0.
  background.leftMoleCenter = &Child(root, "leftMoleCenter", {-0.5f, 2.8f});
  background.rightMoleCenter = &Child(root, "rightMoleCenter", {0.5f, 2.8f});
  battle.built.background = &background;
}

// Leaves the hero without its controller, which is not made yet; BuildMainScene joins the two
// afterwards.
void BuildHero(Scene& scene, Battle& battle) {
  GameObject& obj = scene.Create("Hero");
  obj.SetTag(Tags::HERO);
  // The centre is raised by half the height, so the box spans y 0 to 1.8 and stands on the ground
  // line.
  TriggerBox(obj, {0.9f, 1.8f}, {0, 0.9f});
  auto& hero = obj.AddComponent<Hero>();
  hero.damagePrefebs = Templates::Find("effect_damage");
  hero.headPostionObject = &Child(obj, "head", {0, 3.2f});

  // The root is shifted by -0.5 to centre the pair: hearts at local x 0 and 1 end up at -0.5 and
  // 0.5 from the hero.
  GameObject& hearts = Child(obj, "heartRoot", {-0.5f, 4.59f});
  hero.heartRoot = &hearts;
  for (const char* name : {"firstHeart", "secondHeart"}) {
    // The first letter tells the names apart: 'f' takes x 0 and the firstHeart field, anything
    // else x 1 and secondHeart. A third name in the list would overwrite secondHeart.
    GameObject& heart = SpriteChild(hearts, name, "heart", {name[0] == 'f' ? 0.0f : 1.0f, 0}, kLayerEffect, 10);
    AnimatorOn(heart, "hero_heart");
    (name[0] == 'f' ? hero.firstHeart : hero.secondHeart) = &heart;
  }
  GameObject& shield = SpriteChild(obj, "shield", "shield", {0, 1.4f}, kLayerEffect, 8);
  hero.shieldAnimator = &AnimatorOn(shield, "hero_shield");
  shield.AddComponent<HeroProxy>();  // the shield's end event reaches the hero through it
  // Hidden only after its animator and proxy are attached; the hero keeps pointers to both the
  // object and the animator.
  shield.SetActive(false);
  hero.shieldReflectRootObject = &shield;
  battle.built.hero = &hero;
}

void BuildBattleController(Scene& scene, Battle& battle) {
  GameObject& obj = scene.Create("GameController");
  auto& game = obj.AddComponent<GameController>();
  game.coinDropPrefebs = Templates::Find("pickup_coin");
  game.rubiDropPrefebs = Templates::Find("pickup_ruby");
  // Centred on the camera's height, not on the ground, and at order 20 above the hearts (10) and
  // the shield (8) in the same layer.
  GameObject& rage = SpriteChild(obj, "rageEffect", "effect_rage_screen", {0, battle.camera.centerY}, kLayerEffect, 20);
  rage.SetActive(false);
  game.rageEffectObject = &rage;
  battle.built.gameController = &game;

  GameObject& prefabs = scene.Create("PrefebsController");
  auto& p = prefabs.AddComponent<PrefebsController>();
  p.bomeEffect = Templates::Find("effect_bomb");
  p.buyCostumeEffect = Templates::Find("effect_purchase");
  p.pangEffect = Templates::Find("effect_pang");
  // Sprites given by name, unlike the effects above, which are looked up among the templates.
  p.upgradeOnSprite = "upgrade_on";
  p.upgradeOffSprite = "upgrade_off";
  battle.built.prefebsController = &p;
}

// Spawn points are children of the emitter, in left and right pairs mirrored about the hero at x
// 0.
void BuildEmitter(Scene& scene, Battle& battle) {
  GameObject& obj = scene.Create("EmitController");
  auto& emitter = obj.AddComponent<EmitController>();
  emitter.leftPosition = &Child(obj, "leftPosition", {-kSpawnX, 0});
  emitter.rightPosition = &Child(obj, "rightPosition", {kSpawnX, 0});
  emitter.leftEaglePosition = &Child(obj, "leftEaglePosition", {-kSpawnX, kEagleSpawnY});
  emitter.rightEaglePosition = &Child(obj, "rightEaglePosition", {kSpawnX, kEagleSpawnY});
  // Miners start nearer than the rest: 6.6 - 0.4 = 6.2, just 0.2 outside the picture's edge at 6
  // (half of 12).
  emitter.leftMinerPostion = &Child(obj, "leftMinerPostion", {-kSpawnX + 0.4f, 0});
  emitter.rightMinerPostion = &Child(obj, "rightMinerPostion", {kSpawnX - 0.4f, 0});
  // Keeps the order of kEnemyTemplates, so reordering that table changes which enemy an index here
  // means.
  for (const char* name : kEnemyTemplates) emitter.enemysPrefebs.push_back(Templates::Find(name));
  // Off until the battle entry's event (or a restart) switches it on.
  obj.SetActive(false);
  battle.built.emitController = &emitter;
  battle.built.gameController->emitController = &emitter;
}

// Driven by the table below: each row yields one child object with its own AudioSource, stored in
// the controller field the row names. A new sound needs its row as well as its field, or this
// builder leaves the field unset.
void BuildAudio(Scene& scene, Battle& battle) {
  GameObject& obj = scene.Create("AudioController");
  auto& audio = obj.AddComponent<AudioController>();
  // The clips by the names of their sound descriptions, which give their lengths and loops.
  struct Clip {
    // A pointer to member, so the row itself picks the field: for the "bomb" row,
    // audio.*(c.source) is audio.bomb.
    AudioController::Source AudioController::*source;
    // Serves as object name, clip name and key for the timing, so it must match the sound
    // description letter for letter, odd spellings included.
    const char* name;
  };
  const Clip clips[] = {
      {&AudioController::attackByArrow, "attackByArrow"}, {&AudioController::attackBySword, "attackBySword"},
      {&AudioController::birdArrearance, "birdArrearance"}, {&AudioController::bomb, "bomb"},
      {&AudioController::heroAttack, "heroAttack"}, {&AudioController::heroRageAttack, "heroRageAttack"},
      {&AudioController::heroAttackLv2, "heroAttackLv2"}, {&AudioController::heroAttackFail, "heroAttackFail"},
      {&AudioController::heroNoMercy, "heroNoMercy"}, {&AudioController::heroDead, "heroDead"},
      {&AudioController::bgMain, "bgMain"}, {&AudioController::bgGaming, "bgGaming"},
      {&AudioController::dropCoin, "dropCoin"}, {&AudioController::dropRubi, "dropRubi"},
      {&AudioController::button, "button"}, {&AudioController::coinCount, "coinCount"},
      {&AudioController::cameraShot, "cameraShot"}, {&AudioController::buyCostume, "buyCostume"},
      {&AudioController::fanfare, "fanfare"}, {&AudioController::upgrade, "upgrade"},
  };
  for (const Clip& c : clips) {
    auto& source = Child(obj, c.name).AddComponent<AudioSource>();
    source.clip = c.name;
    const ClipTiming timing = ClipTiming::Of(c.name);
    source.clipLength = timing.length;
    source.loop = timing.loop;
    audio.*(c.source) = &source;
  }
  battle.built.audioController = &audio;
}

// The screens, back to front: home under the run's screens, the panels around home over them (so a
// panel opened from the game over draws on top), then the notices and the fading cover.
void BuildScreens(Scene& scene, Battle& battle) {
  GameObject& canvasObj = scene.Create("Canvas");
  auto& canvas = canvasObj.AddComponent<ui::Canvas>();
  // Keep in step with the loading scene's canvas: HomeScreenTexts takes its pixel sizes from that
  // canvas's scale, and a different setting here would make the texts rendered ahead miss the
  // sizes drawn.
  canvas.matchWidthOrHeight = 0.5f;
  canvasObj.AddComponent<KelvaranCanvasAspectRatio>();
  canvasObj.AddComponent<ui::RectTransform>().StretchToParent();
  auto& ui = canvasObj.AddComponent<UIController>();
  MainSceneSlots& built = battle.built;
  built.gameController->uiController = &ui;
  built.uiController = &ui;

  auto home = BuildMainPanel(canvasObj, ui, built.gameController);
  home->mainCamera = battle.mainCamera;
  GameoverPanel& gameover =
      BuildRunScreens(canvasObj, {ui, built.gameController, built.hero, home, built, battle.wires});
  built.informText = &BuildInformText(canvasObj);
  // Home had to exist first, as an argument of BuildRunScreens, so its links to the run's screens
  // can only be set after that call.
  home->ingamePanelObject = &ui.ingamePanel->gameObject();
  home->gameoverPanelObject = &gameover.gameObject();
  BuildHomePanels(canvasObj, ui, home, built);
  // The costume panel comes from BuildHomePanels, so the game over screen gets its link to it only
  // now.
  gameover.costumePanelObject = &home->costumePanel->gameObject();
  home->costumePanel->hero = built.hero;
  built.mainPanel = ui.mainPanel;
  built.ingamePanel = ui.ingamePanel;
  // The same InGamePanel as the slot above, registered a second time under another role.
  built.battleScreens = ui.ingamePanel;
  BuildInformPanel(canvasObj, ui);
  BuildActivityIndicator(canvasObj, ui);
  BuildFader(canvasObj, ui);

  SceneWires& wires = battle.wires;
  // Checked by name after the builders have had their turn, so a failure can say which owner and
  // which field was left out.
  wires.Expect("UIController", "mainPanel", ui.mainPanel);
  wires.Expect("UIController", "ingamePanel", ui.ingamePanel);
  wires.Expect("UIController", "quitPanel", ui.quitPanel);
  wires.Expect("UIController", "costumePanel", ui.costumePanel);
  wires.Expect("UIController", "faderPanel", ui.faderPanel);
  wires.Expect("UIController", "attendancePanel", ui.attendancePanel);
  wires.Expect("UIController", "activityIndicatorView", ui.activityIndicatorView);
  wires.Expect("UIController", "clickToStartPanel", ui.clickToStartPanel);
  wires.Expect("UIController", "informPanel", ui.informPanel);
  const InGamePanel& ingame = *ui.ingamePanel;
  wires.Expect("InGamePanel", "retryPanel", ingame.retryPanel);
  wires.Expect("InGamePanel", "missionPanel", ingame.missionPanel);
  wires.Expect("InGamePanel", "gameoverPanel", ingame.gameoverPanel);
  wires.Expect("InGamePanel", "pausePanel", ingame.pausePanel);
  wires.Expect("GameoverPanel", "costumePanelObject", gameover.costumePanelObject);
  wires.Expect("CostumePanel", "hero", home->costumePanel->hero);
  // This function does not set this link itself; the check covers the builders it calls.
  wires.Expect("CostumePanel", "mainCamera", home->costumePanel->mainCamera);
}
}  // namespace

void BuildMainScene(Scene& scene) {
  // The labels below are written in the stored language, before the screens' own start-up runs.
  Util::ApplyStoredLanguage();
  // Lives only for this call; what must outlast the build is handed over through Finish(built).
  Battle battle;
  battle.camera = CameraFrame::Load();
  // The hero before the controller: the controller's first reset (the special idle) must come after
  // the hero has put on its costume.
  BuildHero(scene, battle);
  BuildBattleController(scene, battle);
  BuildCamera(scene, battle);
  BuildArena(scene, battle);
  BuildEmitter(scene, battle);
  BuildAudio(scene, battle);
  BuildScreens(scene, battle);
  MainSceneSlots& built = battle.built;
  // Neither side could be given the other when it was made, so the circle is closed here, ahead of
  // the checks on both links.
  built.gameController->hero = built.hero;
  built.hero->gameController = built.gameController;
  battle.wires.Expect("Hero", "gameController", built.hero->gameController);
  battle.wires.Expect("GameController", "hero", built.gameController->hero);
  battle.wires.Expect("GameController", "emitController", built.gameController->emitController);
  battle.wires.Expect("GameController", "uiController", built.gameController->uiController);
  // Inside the build, so every component's Awake, which registers it again, comes after.
  battle.wires.Finish(built);
}

}  // namespace scenes
