#include "scenes/RunScreens.h"

#include <memory>
#include <string>

#include "battle/AnimatorEventHandler.h"
#include "battle/GameController.h"
#include "battle/KillFeedback.h"
#include "platform/anim/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "replay/ReplayPlayback.h"
#include "scenes/LayoutBinder.h"
#include "scenes/PlayStateOnEnable.h"
#include "scenes/ProgressionScreens.h"
#include "services/AdMobRewardADController.h"
#include "services/ScreenShot.h"
#include "screens/ClickToStartPanel.h"
#include "screens/GameoverPanel.h"
#include "screens/InGamePanel.h"
#include "screens/MissionPanel.h"
#include "screens/NumberCounter.h"
#include "screens/PausePanel.h"
#include "screens/RetryGameReward.h"
#include "screens/RetryPanel.h"
#include "screens/TapStrikeInput.h"
#include "screens/UIController.h"

namespace scenes {
using namespace engine;
using namespace Kelvaran;

namespace {

// The heads-up panel, hidden until the battle entry shows it.
InGamePanel& BindInGame(const LayoutBinder& view, const RunScreens& run) {
  GameObject& ingame = view.Object("InGamePanel");
  auto& panel = ingame.AddComponent<InGamePanel>();
  ingame.AddComponent<TapStrikeInput>().hero = run.hero;
  panel.gameController = run.game;
  run.wires.Expect("InGamePanel", "gameController", panel.gameController);
  panel.topPanel = &view.Object("topPanel");
  panel.rootScoreText = &view.Object("rootScoreText");
  panel.scoreText = &view.Text("scoreText");
  panel.scoreTextAnimator = view.Object("scoreText").GetComponent<Animator>();
  panel.rubiText = &view.Text("topPanel/rubiText");
  run.ui.rubiTexts.push_back(panel.rubiText);

  // The battle controls, one group so the game over can take them away together.
  panel.bottomPanel = &view.Object("bottomPanel");
  panel.rageAttackProgressImage = &view.Image("rageGauge/fill");
  Ref<GameController> game = run.game;
  panel.rageAttackButton = &view.OnClick("SkillButton", [game] {
    // A replay presses the skill itself, at its recorded frames.
    if (game && !ReplayPlayback::Instance().Active()) game->SetRageMode();
  });
  panel.normalSkillButtonSprite = &view.Image("SkillButton/icon");
  panel.skillButtonAnimator = view.Object("SkillButton").GetComponent<Animator>();
  panel.skillActiveSprite = "ui_slot_on";
  panel.skillInactiveSprite = "ui_slot_off";
  for (int i = 0; i < 3; ++i) panel.skillInventories.push_back(&view.Object("slot_" + std::to_string(i)));
  panel.handedControls.push_back(&view.Object("SkillButton"));
  for (const auto& slot : panel.skillInventories) panel.handedControls.push_back(slot);

  // The start banner: shown by a restart or a second chance, which hide the score. As it fades its
  // ActivateEmitController event shows the score again (the emitter is already on); at its end it hides.
  GameObject& banner = view.Object("banner");
  banner.AddComponent<AnimatorEventHandler>();
  banner.AddComponent<PlayStateOnEnable>().state = "play";
  run.game->letsCrushObject = &view.Object("letsCrush");
  Ref<InGamePanel> self = &panel;
  view.OnClick("PauseButton", [self] {
    if (self && self->pausePanel) self->pausePanel->gameObject().SetActive(true);
  });
  run.ui.ingamePanel = &panel;
  return panel;
}

// Pops over kills, sparks, drops flying to the ruby counter and the hits in a row in the sky.
void BindKillFeedback(const LayoutBinder& view, const RunScreens& run) {
  auto& feedback = view.Object("feedback").AddComponent<KillFeedback>();
  for (int i = 0; i < 4; ++i) feedback.pops.push_back(&view.Text("pop_" + std::to_string(i)));
  for (int i = 0; i < 3; ++i) feedback.bigPops.push_back(&view.Text("bigPop_" + std::to_string(i)));
  for (int i = 0; i < 4; ++i) feedback.drops.push_back(&view.Image("drop_" + std::to_string(i)));
  feedback.rubyCounter = &view.Object("topPanel/rubiText/icon");
  feedback.comboRoot = &view.Object("combo");
  feedback.comboText = &view.Text("comboCount");
  feedback.sparkPrefebs = Templates::Find("effect_sparks");
  run.built.killFeedback = &feedback;
}

// The one second chance.
void BuildRetry(InGamePanel& panel, const RunScreens& run) {
  LayoutBinder view("retry", panel.gameObject());
  auto& retry = view.Object("RetryPanel").AddComponent<RetryPanel>();
  retry.uiController = &run.ui;
  retry.gameController = run.game;
  run.wires.Expect("RetryPanel", "uiController", retry.uiController);
  run.wires.Expect("RetryPanel", "gameController", retry.gameController);
  // The gauge shrinks toward its left edge as the offer runs out.
  retry.gaugeBar = &view.Object("gaugeBar");
  retry.rubyButton = &view.OnClick("RetryRubyButton", [&retry] { retry.RetryByRubi(); });
  retry.rubyText = &view.Text("rubyText");
  retry.rubyText->SetText(std::to_string(retry.requiredRubi));
  retry.watchButton = &view.OnClick("RetryAdButton", [&retry] { retry.RetryByAd(); });
  view.OnClick("RetryDeclineButton", [&retry] { retry.BackAction(); });
  panel.retryPanel = &retry.gameObject();
  AdMobRewardADController::Instance().Register(AdMobRewardADController::RETRY_GAME,
                                               std::make_unique<RetryGameReward>(&retry, &run.ui));
  view.Finish();
}

// After a paid retry the run resumes at the player's tap; drawn over the offer.
void BuildClickToStart(InGamePanel& panel, const RunScreens& run) {
  LayoutBinder view("click_to_start", panel.gameObject());
  auto& prompt = view.Object("ClickToStartPanel").AddComponent<ClickToStartPanel>();
  prompt.gameController = run.game;
  run.wires.Expect("ClickToStartPanel", "gameController", prompt.gameController);
  view.OnClick("ClickToStartPanel", [&prompt] { prompt.OnClick(); });
  run.ui.clickToStartPanel = &prompt.gameObject();
  view.Finish();
}

GameoverPanel& BuildGameover(InGamePanel& panel, const RunScreens& run) {
  LayoutBinder view("gameover", panel.gameObject());
  auto& gameover = view.Object("GameoverPanel").AddComponent<GameoverPanel>();
  gameover.scoreText = &view.Text("scoreText");
  gameover.numberCounter = &view.Object("scoreText").AddComponent<NumberCounter>();
  gameover.bestScoreText = &view.Text("bestScoreText");
  gameover.newReword = &view.Object("newReword");
  Ref<GameController> game = run.game;
  view.OnClick("PlayAgainButton", [game, &gameover] {
    gameover.Hide();
    if (game) game->Restart();
  });
  view.OnClick("MainButton", [game] {
    if (game) game->GotoMain();
  });
  view.OnClick("CostumeButton", [&gameover] { gameover.CostumeButtonAction(); });
  view.OnClick("GameoverShareButton", [&gameover] { gameover.ShareButtonAction(); });
  auto& screenShot = view.Object("GameoverPanel").AddComponent<ScreenShot>();
  view.OnClick("GameoverScreenshotButton", [&screenShot] { screenShot.TakeNow(); });
  std::shared_ptr<HomeScreens> home = run.home;
  view.OnClick("GameoverRateButton", [home] {
    if (home->ratePanel) home->ratePanel->SetActive(true);
  });
  panel.gameoverPanel = &gameover;
  view.Finish();
  return gameover;
}

// Pause: the top bar's button or the back key during a run; resuming counts down, home reloads.
void BuildPause(InGamePanel& panel, const RunScreens& run) {
  LayoutBinder view("pause", panel.gameObject());
  GameObject& pauseObj = view.Object("PausePanel");
  auto& pause = pauseObj.AddComponent<PausePanel>();
  pause.centerObject = &view.Object("center");
  view.OnClick("ResumeButton", [&pause] { pause.BackAction(); });
  view.OnClick("MusicToggle", [&pause] { pause.ToggleMusicOn(); });
  view.OnClick("SoundToggle", [&pause] { pause.ToggleSoundOn(); });
  pause.musicOffImage = &view.Object("musicOffImage");
  pause.soundOffImage = &view.Object("soundOffImage");
  Ref<GameController> game = run.game;
  view.OnClick("PauseRestartButton", [game, &pauseObj] {
    // Straight out, without the resume countdown: the new run starts at once.
    pauseObj.SetActive(false);
    if (game) game->Restart();
  });
  view.OnClick("PauseMainButton", [game] {
    if (game) game->GotoMain();
  });
  pause.resumeText = &view.Text("resumeText");
  panel.pausePanel = &pause;
  view.Finish();
}

}  // namespace

GameoverPanel& BuildRunScreens(GameObject& canvas, const RunScreens& run) {
  LayoutBinder view("ingame", canvas);
  InGamePanel& panel = BindInGame(view, run);
  BindKillFeedback(view, run);
  BuildRetry(panel, run);
  BuildClickToStart(panel, run);
  MissionPanel& mission = BuildMissionPanel(panel, run);
  GameoverPanel& gameover = BuildGameover(panel, run);
  mission.gameoverPanel = &gameover;
  run.wires.Expect("MissionPanel", "gameoverPanel", mission.gameoverPanel);
  run.wires.Expect("MissionPanel", "gamecontroller", mission.gamecontroller);
  BuildPause(panel, run);
  // Hidden once its panels are made, as they are.
  view.Finish();
  return gameover;
}

}  // namespace scenes
