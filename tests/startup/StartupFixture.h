// The start of the game as the tests of the loading scene need it: a clean engine, a scratch profile
// folder, the built data and deterministic dispatch, with the game's scenes registered; and a look at the
// loading scene's intro.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "platform/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/MainThreadDispatcher.h"
#include "platform/services/Application.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/store/ScratchFolder.h"
#include "scenes/GameScenes.h"
#include "startup/IntroScene.h"

namespace startup_test {

class StartupFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Engine::Reset();
    engine::PlayerPrefs::Close();
    engine::Application::SetPersistentDataPath(folder.path());
    engine::Application::SetDataPath(std::string(ZORBLAST_BINARY_DIR) + "/bin/data");
    engine::MainThreadDispatcher::SetDeterministic(true);
  }
  void TearDown() override {
    engine::Engine::Reset();
    engine::PlayerPrefs::Close();
  }

  static Kelvaran::IntroScene* Intro() {
    engine::GameObject* o = engine::GameObject::Find("IntroScene");
    return o ? o->GetComponent<Kelvaran::IntroScene>() : nullptr;
  }
  // The loading percentage the intro shows.
  static int Percent() {
    const std::string& t = Intro()->loadingText->text();
    return std::stoi(t.substr(0, t.size() - 1));
  }

  testing_support::ScratchFolder folder;
};

}  // namespace startup_test
