// The loading scene folds the texture preload into its gauge: the preload starts with every asset name
// of the opened bundle, the percentage climbs with it and never goes back, and the tap is offered only
// once the preload is complete, even though the main scene has long been held at 0.9.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/MainThreadDispatcher.h"
#include "platform/core/SceneManager.h"
#include "platform/core/TexturePreload.h"
#include "platform/services/Application.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/store/ScratchFolder.h"
#include "platform/ui/EventSystem.h"
#include "scenes/GameScenes.h"
#include "startup/IntroScene.h"
#include "startup/StartupFixture.h"

namespace {
using Kelvaran::IntroScene;
using Status = IntroScene::LOADING_STATUS;

// A loader the test moves by hand.
struct FakeLoader : engine::TexturePreload::Loader {
  std::vector<std::string> asked;
  float progress = 0;
  void Begin(const std::vector<std::string>& names) override { asked.insert(asked.end(), names.begin(), names.end()); }
  float Progress() const override { return asked.empty() ? 1.0f : progress; }
};

class LoadingPreload : public startup_test::StartupFixture {
 protected:
  void SetUp() override {
    StartupFixture::SetUp();
    engine::TexturePreload::SetLoader(&loader);
    scenes::RegisterGameScenes();
    engine::SceneManager::LoadSceneNow(0);
  }
  void TearDown() override {
    engine::TexturePreload::SetLoader(nullptr);
    StartupFixture::TearDown();
  }
  // Ticks n frames, checking the percentage never goes back.
  void Tick(int n) {
    for (int i = 0; i < n; ++i) {
      engine::Engine::Tick(1.0 / 60);
      ASSERT_GE(Percent(), last);
      last = Percent();
    }
  }

  FakeLoader loader;
  int last = 0;
};

TEST_F(LoadingPreload, TheTapWaitsForEveryTextureAndTheGaugeCountsThem) {
  for (int i = 0; i < 3000 && loader.asked.empty(); ++i) Tick(1);
  ASSERT_FALSE(loader.asked.empty()) << "the bundle opened without a preload";
  EXPECT_NE(std::find(loader.asked.begin(), loader.asked.end(), "backdrop_1"), loader.asked.end());
  Tick(120);  // the main scene is held at 0.9 by now
  ASSERT_NEAR(Intro()->asyncOperation->progress(), 0.9f, 1e-4f);
  EXPECT_EQ(Intro()->loadingStatus, Status::SCENE);
  EXPECT_EQ(Percent(), 90);
  EXPECT_FALSE(Intro()->tapToStartObject->activeInHierarchy());
  EXPECT_FALSE(engine::ui::EventSystem::PressButtonByName("TapToStartButton"));

  loader.progress = 0.5f;
  Tick(1);
  EXPECT_EQ(Percent(), 94);  // 90 + 10 x min(0.9, 0.9 x 0.5), truncated
  loader.progress = 0.999f;
  Tick(1);
  EXPECT_EQ(Percent(), 98);
  EXPECT_FALSE(Intro()->tapToStartObject->activeInHierarchy());
  Intro()->LoadMainScene();  // a tap that gets through early does nothing
  Tick(5);
  EXPECT_EQ(engine::SceneManager::GetActiveScene().buildIndex(), 0);

  loader.progress = 1.0f;
  Tick(1);
  EXPECT_EQ(Intro()->loadingStatus, Status::ALL_SUCCESS);
  EXPECT_EQ(Percent(), 100);
  EXPECT_TRUE(Intro()->tapToStartObject->activeInHierarchy());
  EXPECT_TRUE(engine::ui::EventSystem::PressButtonByName("TapToStartButton"));
}

}  // namespace
