// The real main scene on a fresh profile in a temporary data folder, with the bundle of the build open
// and the tutorial already seen, driven by its buttons as a player would.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "data/AssetBundleCenter.h"
#include "data/GameProperty.h"
#include "game/RuntimeGameobject.h"
#include "platform/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/MainThreadDispatcher.h"
#include "platform/core/SceneManager.h"
#include "platform/services/Application.h"
#include "platform/store/AssetBundle.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/ui/EventSystem.h"
#include "scenes/GameScenes.h"
#include "support/ProcessState.h"

namespace zorblast_test {

class MainSceneFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::ResetProcessState();
    std::string pattern = (std::filesystem::temp_directory_path() / "zorblast-scene-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dataDir_ = pattern;
    engine::Application::SetPersistentDataPath(dataDir_);
    engine::Application::SetDataPath(std::string(ZORBLAST_BINARY_DIR) + "/bin/data");
    engine::PlayerPrefs::Open(dataDir_ + "/profile.db");
    engine::MainThreadDispatcher::SetDeterministic(true);
    std::string error;
    Kelvaran::AssetBundleCenter::Instance().assetBundle = engine::AssetBundle::LoadFromFile(
        std::string(ZORBLAST_BINARY_DIR) + "/bin/data/StreamingAssets/newbundle", &error);
    ASSERT_NE(Kelvaran::AssetBundleCenter::Instance().assetBundle, nullptr) << error;
    Kelvaran::GameProperty::Instance().SetDidShowTutorial(true);
  }
  void TearDown() override {
    testsupport::ForgetAssetBundle();
    engine::Application::ResetForTests();
    engine::PlayerPrefs::Close();
    std::error_code ec;
    std::filesystem::remove_all(dataDir_, ec);
  }
  // The profile is set first: the scene reads it as it starts.
  static void LoadMainScene() {
    scenes::RegisterGameScenes();
    engine::SceneManager::LoadSceneNow(1);
    Frames(2);
  }
  static void Frames(int n) {
    for (int i = 0; i < n; ++i) engine::Engine::Tick(1.0 / 60);
  }
  static void Press(const std::string& name) {
    ASSERT_TRUE(engine::ui::EventSystem::PressButtonByName(name)) << name << " is not on the screen";
    Frames(12);  // past the button's shake
  }
  static bool Shown(const std::string& name) {
    const engine::GameObject* o = engine::GameObject::Find(name);
    return o && o->activeInHierarchy();
  }
  static Kelvaran::RuntimeGameobject& Registry() { return Kelvaran::RuntimeGameobject::Instance(); }

  std::string dataDir_;
};

}  // namespace zorblast_test
