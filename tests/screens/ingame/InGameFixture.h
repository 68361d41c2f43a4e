// The framework's small main scene with the screens of a run added: the pause panel, the retry offer
// with its gauge and the click-to-start prompt, the game-over panel's texts and counter, the top bar,
// the battle controls and a counting sound. Analytics events are collected as trace lines.
#pragma once
#include "../framework/ScreensFixture.h"
#include "platform/core/Time.h"
#include "platform/media/AudioSource.h"
#include "platform/services/AnalyticsService.h"
#include "screens/ClickToStartPanel.h"
#include "screens/NumberCounter.h"
#include "screens/PausePanel.h"
#include "screens/RetryPanel.h"
#include "services/AudioController.h"
#include "services/GACenter.h"

namespace zorblast_test {

class InGameFixture : public ScreensFixture {
 protected:
  void SetUp() override {
    ScreensFixture::SetUp();
    engine::AnalyticsService::Initialize();
    Kelvaran::GACenter::Instance().passDependency = true;
    BuildScreens();
    using namespace Kelvaran;
    engine::GameObject& ingameObject = ingame->gameObject();

    auto& audio = engine::Scene::Active().Create("Audio").AddComponent<AudioController>();
    audio.coinCount = &engine::Scene::Active().Create("coinCount").AddComponent<engine::AudioSource>();
    audio.coinCount->loop = true;
    coinCount = audio.coinCount.get();

    ingame->topPanel = &Object("topPanel", true, &ingameObject);
    ingame->scoreText = &Object("scoreText", true, ingame->topPanel.get()).AddComponent<engine::ui::Text>();
    ingame->bottomPanel = &Object("bottomPanel", true, &ingameObject);

    engine::GameObject& pauseObject = Object("PausePanel", false, &ingameObject);
    pause = &pauseObject.AddComponent<PausePanel>();
    pause->centerObject = &Object("center", true, &pauseObject);
    pause->resumeText = &Object("resumeText", true, &pauseObject).AddComponent<engine::ui::Text>();
    pause->musicOffImage = &Object("musicOff", false, &pauseObject);
    pause->soundOffImage = &Object("soundOff", false, &pauseObject);
    ingame->pausePanel = pause;

    engine::GameObject& retryObject = Object("RetryPanel", false, &ingameObject);
    retry = &retryObject.AddComponent<RetryPanel>();
    retry->uiController = ui;
    retry->gameController = game;
    retry->gaugeBar = &Object("gauge", true, &retryObject);
    retry->rubyText = &Object("price", true, &retryObject).AddComponent<engine::ui::Text>();
    engine::GameObject& watch = Object("watch", true, &retryObject);
    watch.AddComponent<engine::ui::Image>();
    retry->watchButton = &watch.AddComponent<engine::ui::Button>();
    ingame->retryPanel = &retryObject;

    engine::GameObject& prompt = Object("ClickToStartPanel");
    clickToStart = &prompt.AddComponent<ClickToStartPanel>();
    clickToStart->gameController = game;
    ui->clickToStartPanel = &prompt;

    engine::GameObject& overObject = gameover->gameObject();
    gameover->scoreText = &Object("score", true, &overObject).AddComponent<engine::ui::Text>();
    gameover->bestScoreText = &Object("best", true, &overObject).AddComponent<engine::ui::Text>();
    gameover->newReword = &Object("newReword", false, &overObject);
    gameover->numberCounter = &Object("counter", true, &overObject).AddComponent<NumberCounter>();
  }
  void TearDown() override {
    Kelvaran::GACenter::Instance().passDependency = false;
    ScreensFixture::TearDown();
  }

  // The run is on screen: the in-game panel sets the battle's pace.
  void StartRun() {
    ingame->gameObject().SetActive(true);
    ui->mainPanel->gameObject().SetActive(false);
  }
  // Real seconds in frames of 1/60 s, whatever the time scale.
  static void RealSeconds(double seconds) { Frames(static_cast<int>(seconds * 60 + 0.5)); }
  static std::vector<std::string> AnalyticsNames() {
    std::vector<std::string> out;
    for (const auto& e : Events("analytics")) out.push_back(e["name"]);
    return out;
  }

  Kelvaran::PausePanel* pause = nullptr;
  Kelvaran::RetryPanel* retry = nullptr;
  Kelvaran::ClickToStartPanel* clickToStart = nullptr;
  engine::AudioSource* coinCount = nullptr;
};

}  // namespace zorblast_test
