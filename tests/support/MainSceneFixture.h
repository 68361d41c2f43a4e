// The real main scene, in process, on an empty profile in a temporary folder (ProfileFixture): the
// bundle of the build open, the tutorial already seen, the analytics service ready, deterministic
// dispatch, the trace collected, and the scene's buttons pressed by name as a player would. A test
// writes the profile it needs, then calls Start().
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "battle/EmitController.h"
#include "battle/GameController.h"
#include "costumes/ItemManager.h"
#include "costumes/ProfileFixture.h"
#include "data/AssetBundleCenter.h"
#include "data/GameProperty.h"
#include "game/RuntimeGameobject.h"
#include "platform/core/GameObject.h"
#include "platform/core/MainThreadDispatcher.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Trace.h"
#include "platform/services/AnalyticsService.h"
#include "platform/services/Application.h"
#include "platform/store/AssetBundle.h"
#include "platform/ui/EventSystem.h"
#include "scenes/GameScenes.h"
#include "screens/AlertView.h"
#include "screens/AlertViewController.h"
#include "services/GACenter.h"
#include "support/ProcessState.h"

namespace testsupport {

class MainSceneFixture : public zorblast_test::ProfileFixture {
 protected:
  void SetUp() override {
    ForgetAssetBundle();
    ProfileFixture::SetUp();
    engine::MainThreadDispatcher::SetDeterministic(true);
    Lines().clear();
    engine::Trace::SetListener([](const nlohmann::json& line) { Lines().push_back(line); });
    // The loading scene opens the bundle and a test starts past it, on the main scene: opened here, at
    // once, every test has the bundle's templates (the tutorial among them) and sprites from its start.
    std::string error;
    Kelvaran::AssetBundleCenter::Instance().assetBundle = engine::AssetBundle::LoadFromFile(
        std::string(ZORBLAST_BINARY_DIR) + "/bin/data/StreamingAssets/newbundle", &error);
    ASSERT_NE(Kelvaran::AssetBundleCenter::Instance().assetBundle, nullptr) << error;
    engine::AnalyticsService::Initialize();
    Kelvaran::GACenter::Instance().passDependency = true;
    Kelvaran::ItemManager::Instance().Initialize();  // the collection of this test's profile
    // The first run's tutorial would stop the clock of every run.
    Kelvaran::GameProperty::Instance().SetDidShowTutorial(true);
  }
  void TearDown() override {
    if (Kelvaran::AlertViewController::IsShowing()) Kelvaran::AlertViewController::Instance().alertView->Hide();
    Kelvaran::GACenter::Instance().passDependency = false;
    engine::Trace::SetListener(nullptr);
    engine::MainThreadDispatcher::SetDeterministic(false);
    ForgetAssetBundle();
    engine::Application::ResetForTests();
    ProfileFixture::TearDown();
  }

  // Loads the main scene and runs its first frames (the battle controller's start-up step among them).
  // The profile is set first: the scene reads it as it starts.
  static void Start() {
    scenes::RegisterGameScenes();
    engine::SceneManager::LoadSceneNow(1);
    Frames(2);
  }

  // A player's press on the shown button of that name, then frames past the button's shake.
  static void Press(const std::string& name) {
    ASSERT_TRUE(engine::ui::EventSystem::PressButtonByName(name)) << name << " is not on screen";
    Frames(12);
  }
  static bool Shown(const std::string& name) {
    const engine::GameObject* o = engine::GameObject::Find(name);
    return o && o->activeInHierarchy();
  }
  static Kelvaran::RuntimeGameobject& Registry() { return Kelvaran::RuntimeGameobject::Instance(); }

  // A run from the start button to its final game over, with that score and those skill uses: the
  // mission screen comes up to count it.
  static void EndRun(int score, int skills) {
    Press("StartButton");
    Kelvaran::GameController& game = *Registry().gameController;
    // Past the battle-entry animation, which switches the emitter on.
    const engine::GameObject& emitter = game.emitController->gameObject();
    for (int i = 0; i < 600 && !emitter.activeSelf(); ++i) Frames(1);
    ASSERT_TRUE(emitter.activeSelf());
    game.score = score;
    game.missionSkillCount = skills;
    game.retryCount = Kelvaran::GameController::MAX_RETRY;
    game.DestroyAllEnemy();  // none is left to strike the hero while the screen counts
    game.GameOver();
  }

  static std::vector<nlohmann::json> Events(const std::string& name) {
    std::vector<nlohmann::json> out;
    for (const auto& line : Lines())
      if (line.value("event", "") == name) out.push_back(line);
    return out;
  }
  // The analytics events of the trace as {name, params}, in order.
  static nlohmann::json Analytics() {
    nlohmann::json out = nlohmann::json::array();
    for (const auto& e : Events("analytics")) out.push_back({{"name", e["name"]}, {"params", e["params"]}});
    return out;
  }
  static void ForgetTrace() { Lines().clear(); }

  static std::vector<nlohmann::json>& Lines() {
    static std::vector<nlohmann::json> lines;
    return lines;
  }
};

}  // namespace testsupport
