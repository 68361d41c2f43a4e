// A small main scene for the screen framework: the screen controller on a canvas with the main and
// in-game panels (mission and game-over panels inside), a quit panel, the activity indicator, the
// notice panel and the start cover, plus the battle controller whose frame step runs the back key.
// The profile lives in a temporary folder; trace events are collected.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "battle/GameController.h"
#include "costumes/ProfileFixture.h"
#include "game/RuntimeGameobject.h"
#include "platform/core/Input.h"
#include "platform/core/Scene.h"
#include "platform/core/Trace.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "screens/ActivityIndicatorView.h"
#include "screens/BackButtonController.h"
#include "screens/BackButtonSupport.h"
#include "screens/GameoverPanel.h"
#include "screens/InGamePanel.h"
#include "screens/InformPanel.h"
#include "screens/KelvaranFader.h"
#include "screens/MainPanel.h"
#include "screens/UIController.h"

namespace zorblast_test {

inline std::vector<nlohmann::json>& TraceLines() {
  static std::vector<nlohmann::json> lines;
  return lines;
}

class ScreensFixture : public ProfileFixture {
 protected:
  void SetUp() override {
    ProfileFixture::SetUp();
    Kelvaran::BackButtonController::Instance().Clear();
    TraceLines().clear();
    engine::Trace::SetListener([](const nlohmann::json& line) { TraceLines().push_back(line); });
  }
  void TearDown() override {
    ProfileFixture::TearDown();
    Kelvaran::BackButtonController::Instance().Clear();
    engine::Trace::SetListener(nullptr);
  }

  // Builds the scene and runs its first frame (the controller's start-up state).
  void BuildScreens() {
    using namespace Kelvaran;
    {
      engine::BuildScope scope;
      engine::Scene& scene = engine::Scene::Active();
      engine::GameObject& canvas = scene.Create("Canvas");
      ui = &canvas.AddComponent<UIController>();
      game = &scene.Create("GameController").AddComponent<GameController>();
      game->uiController = ui;

      ui->mainPanel = &Object("MainPanel").AddComponent<MainPanel>();
      engine::GameObject& ingameObject = Object("InGamePanel", true);
      ingame = &ingameObject.AddComponent<InGamePanel>();
      ingame->gameController = game;
      ingame->missionPanel = &Object("MissionPanel", false, &ingameObject);
      gameover = &Object("GameoverPanel", false, &ingameObject).AddComponent<GameoverPanel>();
      ingame->gameoverPanel = gameover;
      ui->ingamePanel = ingame;

      quit = &Object("QuitPanel");
      quit->AddComponent<BackButtonSupport>();
      ui->quitPanel = quit;

      engine::GameObject& indicatorObject = Object("ActivityIndicator");
      indicator = &indicatorObject.AddComponent<ActivityIndicatorView>();
      exitButton = &Object("ExitButton", false, &indicatorObject);
      exitButton->AddComponent<engine::ui::Image>();
      exitButton->AddComponent<engine::ui::Button>();
      indicator->exitButton = exitButton;
      ui->activityIndicatorView = indicator;

      engine::GameObject& notice = Object("InformPanel");
      ui->informPanel = &notice.AddComponent<InformPanel>();
      ui->informPanel->informText = &notice.AddComponent<engine::ui::Text>();

      engine::GameObject& cover = Object("FaderPanel");
      cover.AddComponent<KelvaranFader>().canvasGroup = &cover.AddComponent<engine::ui::CanvasGroup>();
      ui->faderPanel = &cover;
    }
    Frames(1);
  }

  // An object under the canvas (or under parent), inactive unless asked.
  engine::GameObject& Object(const std::string& name, bool active = false, engine::GameObject* parent = nullptr) {
    engine::Transform* under = parent ? &parent->transform() : &ui->gameObject().transform();
    engine::GameObject& obj = engine::Scene::Active().Create(name, under);
    obj.SetActive(active);
    return obj;
  }
  // A closed panel that takes part in the back-key stack.
  engine::GameObject& Participant(const std::string& name) {
    engine::GameObject& obj = Object(name);
    obj.AddComponent<Kelvaran::BackButtonSupport>();
    return obj;
  }

  // The back key goes down in one frame and up in the next.
  static void PressBack() {
    engine::Input::QueueKey(engine::KeyCode::Escape, true);
    Frames(1);
    engine::Input::QueueKey(engine::KeyCode::Escape, false);
    Frames(1);
  }
  static std::vector<std::string> Stack() { return Kelvaran::BackButtonController::Instance().StackNames(); }
  static std::vector<nlohmann::json> Events(const std::string& name) {
    std::vector<nlohmann::json> out;
    for (const auto& line : TraceLines())
      if (line.value("event", "") == name) out.push_back(line);
    return out;
  }

  Kelvaran::UIController* ui = nullptr;
  Kelvaran::GameController* game = nullptr;
  Kelvaran::InGamePanel* ingame = nullptr;
  Kelvaran::GameoverPanel* gameover = nullptr;
  engine::GameObject* quit = nullptr;
  Kelvaran::ActivityIndicatorView* indicator = nullptr;
  engine::GameObject* exitButton = nullptr;
};

}  // namespace zorblast_test
