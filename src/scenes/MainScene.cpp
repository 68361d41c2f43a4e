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
#include "battle/Tags.h"
#include "data/Util.h"
#include "platform/anim/Animator.h"
#include "platform/media/AudioSource.h"
#include "platform/media/Camera.h"
#include "platform/media/SpriteRenderer.h"
#include "platform/ui/Button.h"
#include "platform/services/Application.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "scenes/BattleTemplates.h"
#include "scenes/HomeScreens.h"
#include "scenes/PlayStateOnEnable.h"
#include "scenes/SceneKit.h"
#include "screens/ActivityIndicatorView.h"
#include "screens/BackButtonSupport.h"
#include "screens/ClickToStartPanel.h"
#include "screens/GameoverPanel.h"
#include "screens/InformPanel.h"
#include "screens/KelvaranCanvasAspectRatio.h"
#include "screens/KelvaranFader.h"
#include "screens/InGamePanel.h"
#include "screens/MainPanel.h"
#include "screens/MissionPanel.h"
#include "screens/NumberCounter.h"
#include "screens/PausePanel.h"
#include "screens/RetryPanel.h"
#include "screens/TapStrikeInput.h"
#include "screens/UIController.h"
#include "screens/UpcomingPanel.h"
#include "services/AudioController.h"

namespace scenes {
using namespace engine;
using namespace Kelvaran;

namespace {
// The arena in world units: the hero stands at the origin on the ground line; the camera shows 12 units
// across (9:16), spawn points sit just outside the picture.
constexpr float kCameraHalfHeight = 10.67f;
constexpr float kCameraY = 5.5f;
constexpr float kSpawnX = 6.6f;
constexpr float kEagleSpawnY = 3.2f;

std::string T(const char* key) { return Util::LocalizedText(key); }

struct Battle {
  Ref<Hero> hero;
  Ref<GameController> game;
  Ref<EmitController> emitter;
  Ref<Background> background;
};

void BuildCamera(Scene& scene, Battle& battle) {
  GameObject& obj = scene.Create("Main Camera");
  obj.SetTag("MainCamera");
  obj.transform().SetPosition({0, kCameraY, -10});
  auto& camera = obj.AddComponent<Camera>();
  camera.orthographicSize = kCameraHalfHeight;
  camera.backgroundColor = Color::black();
  obj.AddComponent<CustomCamera>();
  auto& main = obj.AddComponent<MainCamera>();
  main.blurComponent = &camera;
  battle.game->mainCamera = &main;
}

void BuildArena(Scene& scene, Battle& battle) {
  GameObject& root = scene.Create("Background");
  auto& background = root.AddComponent<Background>();
  background.backgroundShake = &root.AddComponent<CameraShake>();
  background.animator = &AnimatorOn(root, "background");
  root.AddComponent<AnimatorEventHandler>();  // receives the battle entry's ActivateEmitController
  for (int i = 0; i < 3; ++i) {
    GameObject& backdrop = SpriteChild(root, "backdrop_" + std::to_string(i), "backdrop_" + std::to_string(i),
                                       {0, kCameraY}, kLayerBackground, 0);
    background.backgrounds.push_back(&backdrop);
  }
  SpriteChild(root, "strike_range", "ground_range_mark", {0, -0.05f}, kLayerBackground, 5);
  background.leftMoleCenter = &Child(root, "leftMoleCenter", {-0.5f, 2.8f});
  background.rightMoleCenter = &Child(root, "rightMoleCenter", {0.5f, 2.8f});
  battle.background = &background;
}

void BuildHero(Scene& scene, Battle& battle) {
  GameObject& obj = scene.Create("Hero");
  obj.SetTag(Tags::HERO);
  TriggerBox(obj, {0.9f, 1.8f}, {0, 0.9f});
  auto& hero = obj.AddComponent<Hero>();
  hero.damagePrefebs = Templates::Find("effect_damage");
  hero.headPostionObject = &Child(obj, "head", {0, 3.2f});

  GameObject& hearts = Child(obj, "heartRoot", {-0.5f, 4.59f});
  hero.heartRoot = &hearts;
  for (const char* name : {"firstHeart", "secondHeart"}) {
    GameObject& heart = SpriteChild(hearts, name, "heart", {name[0] == 'f' ? 0.0f : 1.0f, 0}, kLayerEffect, 10);
    AnimatorOn(heart, "hero_heart");
    (name[0] == 'f' ? hero.firstHeart : hero.secondHeart) = &heart;
  }
  GameObject& shield = SpriteChild(obj, "shield", "shield", {0, 1.4f}, kLayerEffect, 8);
  hero.shieldAnimator = &AnimatorOn(shield, "hero_shield");
  shield.AddComponent<HeroProxy>();  // the shield's end event reaches the hero through it
  shield.SetActive(false);
  hero.shieldReflectRootObject = &shield;
  battle.hero = &hero;
}

void BuildBattleController(Scene& scene, Battle& battle) {
  GameObject& obj = scene.Create("GameController");
  auto& game = obj.AddComponent<GameController>();
  game.coinDropPrefebs = Templates::Find("pickup_coin");
  game.rubiDropPrefebs = Templates::Find("pickup_ruby");
  GameObject& rage = SpriteChild(obj, "rageEffect", "effect_rage_screen", {0, kCameraY}, kLayerEffect, 20);
  rage.SetActive(false);
  game.rageEffectObject = &rage;
  battle.game = &game;

  GameObject& prefabs = scene.Create("PrefebsController");
  auto& p = prefabs.AddComponent<PrefebsController>();
  p.bomeEffect = Templates::Find("effect_bomb");
  p.buyCostumeEffect = Templates::Find("effect_purchase");
  p.pangEffect = Templates::Find("effect_pang");
  p.upgradeOnSprite = "upgrade_on";
  p.upgradeOffSprite = "upgrade_off";
}

void BuildEmitter(Scene& scene, Battle& battle) {
  GameObject& obj = scene.Create("EmitController");
  auto& emitter = obj.AddComponent<EmitController>();
  emitter.leftPosition = &Child(obj, "leftPosition", {-kSpawnX, 0});
  emitter.rightPosition = &Child(obj, "rightPosition", {kSpawnX, 0});
  emitter.leftEaglePosition = &Child(obj, "leftEaglePosition", {-kSpawnX, kEagleSpawnY});
  emitter.rightEaglePosition = &Child(obj, "rightEaglePosition", {kSpawnX, kEagleSpawnY});
  emitter.leftMinerPostion = &Child(obj, "leftMinerPostion", {-kSpawnX + 0.4f, 0});
  emitter.rightMinerPostion = &Child(obj, "rightMinerPostion", {kSpawnX - 0.4f, 0});
  for (const char* name : kEnemyTemplates) emitter.enemysPrefebs.push_back(Templates::Find(name));
  // Off until the battle entry's event (or a restart) switches it on.
  obj.SetActive(false);
  battle.emitter = &emitter;
  battle.game->emitController = &emitter;
}

void BuildAudio(Scene& scene) {
  GameObject& obj = scene.Create("AudioController");
  auto& audio = obj.AddComponent<AudioController>();
  struct Clip {
    AudioController::Source AudioController::*source;
    const char* name;
    float length;
    bool loop;
  };
  const Clip clips[] = {
      {&AudioController::attackByArrow, "attackByArrow", 0.4f, false},
      {&AudioController::attackBySword, "attackBySword", 0.4f, false},
      {&AudioController::birdArrearance, "birdArrearance", 0.6f, false},
      {&AudioController::bomb, "bomb", 0.8f, false},
      {&AudioController::heroAttack, "heroAttack", 0.25f, false},
      {&AudioController::heroRageAttack, "heroRageAttack", 1.2f, false},
      {&AudioController::heroAttackLv2, "heroAttackLv2", 0.35f, false},
      {&AudioController::heroAttackFail, "heroAttackFail", 0.3f, false},
      {&AudioController::heroNoMercy, "heroNoMercy", 1.0f, false},
      {&AudioController::heroDead, "heroDead", 1.2f, false},
      {&AudioController::bgMain, "bgMain", 32.0f, true},
      {&AudioController::bgGaming, "bgGaming", 32.0f, true},
      {&AudioController::dropCoin, "dropCoin", 0.3f, false},
      {&AudioController::dropRubi, "dropRubi", 0.4f, false},
      {&AudioController::button, "button", 0.15f, false},
      {&AudioController::coinCount, "coinCount", 0.8f, true},
      {&AudioController::cameraShot, "cameraShot", 0.4f, false},
      {&AudioController::buyCostume, "buyCostume", 0.8f, false},
      {&AudioController::fanfare, "fanfare", 1.5f, false},
      {&AudioController::upgrade, "upgrade", 0.6f, false},
  };
  for (const Clip& c : clips) {
    auto& source = Child(obj, c.name).AddComponent<AudioSource>();
    source.clip = c.name;
    source.clipLength = c.length;
    source.loop = c.loop;
    audio.*(c.source) = &source;
  }
}

// The screens of a run. The full screens come later; these carry every control a run needs.
void BuildScreens(Scene& scene, Battle& battle) {
  GameObject& canvasObj = scene.Create("Canvas");
  auto& canvas = canvasObj.AddComponent<ui::Canvas>();
  canvas.matchWidthOrHeight = 0.5f;
  canvasObj.AddComponent<KelvaranCanvasAspectRatio>();
  canvasObj.AddComponent<ui::RectTransform>().StretchToParent();
  auto& ui = canvasObj.AddComponent<UIController>();
  battle.game->uiController = &ui;

  // Home screen, under the run's screens.
  auto home = BuildMainPanel(canvasObj, ui, battle.game);

  // Heads-up panel, hidden until the battle entry shows it.
  GameObject& ingame = UiStretch(canvasObj, "InGamePanel");
  auto& panel = ingame.AddComponent<InGamePanel>();
  ingame.AddComponent<TapStrikeInput>().hero = battle.hero;
  panel.gameController = battle.game;
  GameObject& top = UiRect(ingame, "topPanel", {0.5f, 1}, {0, -40}, {1080, 200});
  panel.topPanel = &top;
  GameObject& rootScore = UiRect(top, "rootScoreText", {0.5f, 0.5f}, {0, 0}, {400, 160});
  panel.rootScoreText = &rootScore;
  GameObject& scoreObj = UiStretch(rootScore, "scoreText");
  panel.scoreText = &UiText(scoreObj, "0", 120);
  panel.scoreTextAnimator = &AnimatorOn(scoreObj, "ui_score");
  GameObject& rubiObj = UiRect(top, "rubiText", {1, 0.5f}, {-40, 0}, {300, 90});
  UiImage(UiRect(rubiObj, "icon", {0, 0.5f}, {-70, 0}, {70, 70}), "ui_ruby");
  panel.rubiText = &UiText(rubiObj, "0", 64);
  ui.rubiTexts.push_back(panel.rubiText);

  // The battle controls, one group so the game over can take them away together.
  GameObject& bottom = UiStretch(ingame, "bottomPanel");
  panel.bottomPanel = &bottom;
  GameObject& gauge = UiRect(bottom, "rageGauge", {0.5f, 0}, {0, 390}, {700, 48});
  UiImage(gauge, "ui_gauge_back", Color{0, 0, 0, 0.5f}).raycastTarget = false;
  auto& fill = UiImage(UiStretch(gauge, "fill"), "ui_gauge_fill", Color::FromHex("ff5a36"));
  fill.type = ui::Image::Type::Filled;
  fill.fillMethod = ui::Image::FillMethod::Horizontal;
  fill.raycastTarget = false;
  fill.SetFillAmount(0);
  panel.rageAttackProgressImage = &fill;

  auto& skill = UiButton(bottom, "SkillButton", "", {0.5f, 0}, {0, 20}, {260, 260}, [battle] {
    if (battle.game) battle.game->SetRageMode();
  });
  GameObject& skillObj = skill.gameObject();
  auto& skillIcon = UiImage(UiStretch(skillObj, "icon"), "skill_default1");
  skillIcon.raycastTarget = false;
  panel.normalSkillButtonSprite = &skillIcon;
  GameObject& glow = UiStretch(skillObj, "glow");
  UiImage(glow, "ui_skill_glow").raycastTarget = false;
  panel.skillButtonAnimator = &AnimatorOn(skillObj, "ui_skill_button");
  panel.rageAttackButton = &skill;
  panel.skillActiveSprite = "ui_slot_on";
  panel.skillInactiveSprite = "ui_slot_off";
  for (int i = 0; i < 3; ++i) {
    GameObject& slot = UiRect(bottom, "slot_" + std::to_string(i), {0.5f, 0}, {-90.0f + 90.0f * i, 300}, {70, 70});
    UiImage(slot, "ui_slot_off").raycastTarget = false;
    panel.skillInventories.push_back(&slot);
  }

  // The start banner: shown by a restart or a second chance, which hide the score. As it fades its
  // ActivateEmitController event shows the score again (the emitter is already on); at its end it hides.
  GameObject& letsCrush = UiRect(ingame, "letsCrush", {0.5f, 0.5f}, {0, 200}, {900, 300});
  GameObject& banner = UiStretch(letsCrush, "banner");
  UiImage(banner, "banner_start").raycastTarget = false;
  AnimatorOn(banner, "ui_lets_crush");
  banner.AddComponent<AnimatorEventHandler>();
  banner.AddComponent<PlayStateOnEnable>().state = "play";
  letsCrush.SetActive(false);
  battle.game->letsCrushObject = &letsCrush;

  // The one second chance.
  GameObject& retry = UiStretch(ingame, "RetryPanel");
  UiImage(retry, "ui_dim", Color{0, 0, 0, 0.6f});
  auto& retryPanel = retry.AddComponent<RetryPanel>();
  retryPanel.uiController = &ui;
  retryPanel.gameController = battle.game;
  UiText(UiRect(retry, "title", {0.5f, 0.5f}, {0, 420}, {1000, 200}), T("ui_continue"), 110);
  // The gauge shrinks toward its left edge as the offer runs out.
  GameObject& gaugeBack = UiRect(retry, "gauge", {0.5f, 0.5f}, {0, 300}, {700, 40});
  UiImage(gaugeBack, "ui_gauge_back", Color{0, 0, 0, 0.5f}).raycastTarget = false;
  GameObject& gaugeBar = UiRect(gaugeBack, "gaugeBar", {0, 0.5f}, {0, 0}, {700, 40});
  UiImage(gaugeBar, "ui_gauge_fill", Color::FromHex("ffd23f")).raycastTarget = false;
  retryPanel.gaugeBar = &gaugeBar;
  auto& rubyButton = UiButton(retry, "RetryRubyButton", "", {0.5f, 0.5f}, {0, 120}, {620, 200}, [&retryPanel] { retryPanel.RetryByRubi(); });
  UiImage(UiRect(rubyButton.gameObject(), "icon", {0.5f, 0.5f}, {-110, 0}, {90, 90}), "ui_ruby").raycastTarget = false;
  retryPanel.rubyText = &UiText(UiRect(rubyButton.gameObject(), "rubyText", {0.5f, 0.5f}, {50, 0}, {260, 120}), std::to_string(retryPanel.requiredRubi), 72);
  retryPanel.rubyButton = &rubyButton;
  retryPanel.watchButton = &UiButton(retry, "RetryAdButton", T("ui_watch_ad"), {0.5f, 0.5f}, {0, -130}, {620, 200}, [&retryPanel] { retryPanel.RetryByAd(); });
  UiButton(retry, "RetryDeclineButton", T("ui_no_thanks"), {0.5f, 0.5f}, {0, -380}, {620, 160}, [&retryPanel] { retryPanel.BackAction(); });
  retry.SetActive(false);
  panel.retryPanel = &retry;

  // After a paid retry the run resumes at the player's tap; drawn over the offer.
  GameObject& prompt = UiStretch(ingame, "ClickToStartPanel");
  UiImage(prompt, "ui_dim", Color{0, 0, 0, 0.3f});
  auto& clickToStart = prompt.AddComponent<ClickToStartPanel>();
  clickToStart.gameController = battle.game;
  prompt.AddComponent<ui::Button>().onClick.AddListener([&clickToStart] { clickToStart.OnClick(); });
  UiText(UiRect(prompt, "label", {0.5f, 0.5f}, {0, 0}, {1000, 200}), T("ui_tap_to_start"), 100, Color::FromHex("ffd23f"));
  prompt.SetActive(false);
  ui.clickToStartPanel = &prompt;

  // End of the run: missions, then the score.
  GameObject& mission = UiStretch(ingame, "MissionPanel");
  UiImage(mission, "ui_dim", Color{0, 0, 0, 0.6f});
  auto& missionPanel = mission.AddComponent<MissionPanel>();
  UiText(UiRect(mission, "title", {0.5f, 0.5f}, {0, 420}, {1000, 200}), T("ui_missions"), 110);
  // The daily missions arrive with their own feature; until then the screen says so.
  UiText(UiRect(mission, "message", {0.5f, 0.5f}, {0, 200}, {900, 120}), T("ui_coming_soon"), 56);
  UiButton(mission, "MissionNextButton", T("ui_next"), {0.5f, 0.5f}, {0, -380}, {520, 180}, [&missionPanel] { missionPanel.NextButtonAction(); });
  mission.SetActive(false);
  panel.missionPanel = &mission;

  GameObject& over = UiStretch(ingame, "GameoverPanel");
  UiImage(over, "ui_dim", Color{0, 0, 0, 0.7f});
  auto& gameover = over.AddComponent<GameoverPanel>();
  UiText(UiRect(over, "title", {0.5f, 0.5f}, {0, 600}, {1000, 200}), T("ui_game_over"), 120);
  GameObject& overScore = UiRect(over, "scoreText", {0.5f, 0.5f}, {0, 360}, {800, 220});
  gameover.scoreText = &UiText(overScore, "0", 180);
  gameover.numberCounter = &overScore.AddComponent<NumberCounter>();
  UiText(UiRect(over, "bestLabel", {0.5f, 0.5f}, {0, 235}, {800, 60}), T("best_score"), 40, Color::FromHex("d8d0f0"));
  gameover.bestScoreText = &UiText(UiRect(over, "bestScoreText", {0.5f, 0.5f}, {0, 180}, {800, 90}), "0", 64);
  GameObject& newBest = UiRect(over, "newReword", {0.5f, 0.5f}, {320, 400}, {260, 110});
  UiText(newBest, T("ui_new_record"), 64, Color::FromHex("ffd23f"));
  newBest.SetActive(false);
  gameover.newReword = &newBest;
  UiButton(over, "PlayAgainButton", T("ui_play_again"), {0.5f, 0.5f}, {0, -60}, {620, 200}, [battle, &gameover] {
    gameover.Hide();
    if (battle.game) battle.game->Restart();
  });
  UiButton(over, "MainButton", T("ui_home"), {0.5f, 0.5f}, {0, -280}, {520, 170}, [battle] {
    if (battle.game) battle.game->GotoMain();
  });
  UiIconButton(over, "CostumeButton", "icon_shop", T("ui_costumes"), {0.5f, 0.5f}, {-250, -500},
               [&gameover] { gameover.CostumeButtonAction(); });
  UiIconButton(over, "GameoverShareButton", "icon_share", T("ui_share"), {0.5f, 0.5f}, {0, -500},
               [&gameover] { gameover.ShareButtonAction(); });
  UiIconButton(over, "GameoverRateButton", "icon_rate", T("ui_rate"), {0.5f, 0.5f}, {250, -500}, [home] {
    if (home->ratePanel) home->ratePanel->SetActive(true);
  });
  over.SetActive(false);
  panel.gameoverPanel = &gameover;

  // Pause: the top bar's button or the back key during a run; resuming counts down, home reloads.
  GameObject& pauseObj = UiStretch(ingame, "PausePanel");
  UiImage(pauseObj, "ui_dim", Color{0, 0, 0, 0.7f});
  auto& pausePanel = pauseObj.AddComponent<PausePanel>();
  GameObject& center = UiStretch(pauseObj, "center");
  pausePanel.centerObject = &center;
  UiText(UiRect(center, "title", {0.5f, 0.5f}, {0, 520}, {1000, 200}), T("ui_paused"), 120);
  UiButton(center, "ResumeButton", T("ui_resume"), {0.5f, 0.5f}, {0, 220}, {620, 200}, [&pausePanel] { pausePanel.BackAction(); });
  auto& musicToggle = UiIconButton(center, "MusicToggle", "icon_music", T("ui_music"), {0.5f, 0.5f}, {-150, -20},
                                   [&pausePanel] { pausePanel.ToggleMusicOn(); }, 190);
  auto& soundToggle = UiIconButton(center, "SoundToggle", "icon_sound", T("ui_sound"), {0.5f, 0.5f}, {150, -20},
                                   [&pausePanel] { pausePanel.ToggleSoundOn(); }, 190);
  // The off markers darken their switch.
  GameObject& musicOff = UiStretch(musicToggle.gameObject(), "musicOffImage");
  UiImage(musicOff, "ui_dim", Color{0, 0, 0, 0.6f}).raycastTarget = false;
  musicOff.SetActive(false);
  pausePanel.musicOffImage = &musicOff;
  GameObject& soundOff = UiStretch(soundToggle.gameObject(), "soundOffImage");
  UiImage(soundOff, "ui_dim", Color{0, 0, 0, 0.6f}).raycastTarget = false;
  soundOff.SetActive(false);
  pausePanel.soundOffImage = &soundOff;
  UiButton(center, "PauseRestartButton", T("ui_restart"), {0.5f, 0.5f}, {0, -280}, {520, 170}, [battle, &pauseObj] {
    // Straight out, without the resume countdown: the new run starts at once.
    pauseObj.SetActive(false);
    if (battle.game) battle.game->Restart();
  });
  UiButton(center, "PauseMainButton", T("ui_home"), {0.5f, 0.5f}, {0, -480}, {520, 170}, [battle] {
    if (battle.game) battle.game->GotoMain();
  });
  pausePanel.resumeText = &UiText(UiRect(pauseObj, "resumeText", {0.5f, 0.5f}, {0, 0}, {600, 400}), "", 240, Color::FromHex("ffd23f"));
  pauseObj.SetActive(false);
  panel.pausePanel = &pausePanel;
  UiIconButton(top, "PauseButton", "icon_pause", "", {0, 0.5f}, {40, 0}, [&pauseObj] { pauseObj.SetActive(true); }, 140);
  ingame.SetActive(false);
  ui.ingamePanel = &panel;

  // Floating notice, above the screens.
  GameObject& notice = UiRect(canvasObj, "InformText", {0.5f, 0.5f}, {0, 0}, {1000, 140});
  auto& informText = notice.AddComponent<InformText>();
  informText.textObject = &UiText(notice, "", 60, Color::FromHex("fff3b0"));

  home->ingamePanelObject = &ingame;
  home->gameoverPanelObject = &over;
  BuildHomePanels(canvasObj, ui, home);
  gameover.costumePanelObject = &home->costumePanel->gameObject();

  GameObject& inform = UiRect(canvasObj, "InformPanel", {0.5f, 0.5f}, {0, -600}, {1000, 160});
  UiImage(inform, "ui_dim", Color{0, 0, 0, 0.6f}).raycastTarget = false;
  auto& informPanel = inform.AddComponent<InformPanel>();
  informPanel.informText = &UiText(UiStretch(inform, "text"), "", 56);
  inform.SetActive(false);
  ui.informPanel = &informPanel;

  GameObject& busy = UiStretch(canvasObj, "ActivityIndicator");
  UiImage(busy, "ui_dim", Color{0, 0, 0, 0.5f});
  UiText(UiRect(busy, "spinner", {0.5f, 0.5f}, {0, 0}, {600, 160}), "...", 96);
  auto& indicator = busy.AddComponent<ActivityIndicatorView>();
  // The view closes itself on this button's click.
  indicator.exitButton = &UiButton(busy, "ActivityExitButton", "X", {1, 1}, {-100, -100}, {140, 140}, nullptr).gameObject();
  busy.SetActive(false);
  ui.activityIndicatorView = &indicator;

  // The cover that fades the screens in; last, so it draws on top.
  GameObject& cover = UiStretch(canvasObj, "FaderPanel");
  UiImage(cover, "ui_dim", Color::black()).raycastTarget = false;
  cover.AddComponent<KelvaranFader>().canvasGroup = &cover.AddComponent<ui::CanvasGroup>();
  cover.SetActive(false);
  ui.faderPanel = &cover;
}
}  // namespace

void BuildMainScene(Scene& scene) {
  // The labels below are written in the stored language, before the screens' own start-up runs.
  Util::ApplyStoredLanguage();
  Battle battle;
  // The hero before the controller: the controller's first reset (the special idle) must come after
  // the hero has put on its costume.
  BuildHero(scene, battle);
  BuildBattleController(scene, battle);
  BuildCamera(scene, battle);
  BuildArena(scene, battle);
  BuildEmitter(scene, battle);
  BuildAudio(scene);
  BuildScreens(scene, battle);
  battle.game->hero = battle.hero;
  battle.hero->gameController = battle.game;
}

}  // namespace scenes
