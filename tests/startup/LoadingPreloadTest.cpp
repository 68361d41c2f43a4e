// The loading scene folds the texture preload into its gauge: the preload starts with every asset name
// of the opened bundle, the percentage climbs with it and never goes back, and the tap is offered only
// once the preload is complete, even though the main scene has long been held at 0.9.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "data/Util.h"
#include "scenes/GameScenes.h"
#include "startup/IntroScene.h"
#include "startup/StartupFixture.h"

namespace {
using Kelvaran::IntroScene;
using Status = IntroScene::LOADING_STATUS;

// A loader the test moves by hand.
struct FakeLoader : engine::TexturePreload::Loader {
  std::vector<std::string> asked;
  std::vector<engine::TexturePreload::Text> texts;
  float progress = 0;
  void Begin(const std::vector<std::string>& names) override { asked.insert(asked.end(), names.begin(), names.end()); }
  void BeginTexts(const std::vector<engine::TexturePreload::Text>& t) override { texts.insert(texts.end(), t.begin(), t.end()); }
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

namespace {

TEST_F(LoadingPreload, TheHomeScreensTextsAreAskedForInTheSizeItDrawsThemBeforeTheMainSceneStarts) {
  for (int i = 0; i < 3000 && (loader.texts.empty() || Intro()->loadingStatus != Status::SCENE); ++i) Tick(1);
  ASSERT_FALSE(loader.texts.empty()) << "the loading screen asked for no text";
  EXPECT_EQ(engine::SceneManager::GetActiveScene().buildIndex(), 0);
  // The loading canvas is set up as the home screen's: its scale is the one the home screen draws at.
  const engine::ui::Canvas* canvas = nullptr;
  for (const engine::ui::Canvas* c : engine::ui::Canvas::all())
    if (c->isRootCanvas() && c->isActiveAndEnabled()) canvas = c;
  ASSERT_NE(canvas, nullptr);
  const float scale = canvas->scaleFactor();
  struct Wanted {
    std::string text;
    int size;  // in the home layout, canvas units
  };
  for (const Wanted& w : {Wanted{Kelvaran::Util::LocalizedText("ui_play"), 84}, Wanted{"?", 84},
                          Wanted{Kelvaran::Util::LocalizedText("ui_shop"), 34}}) {
    SCOPED_TRACE(w.text);
    const int px = static_cast<int>(std::lround(static_cast<float>(w.size) * scale));
    EXPECT_TRUE(std::any_of(loader.texts.begin(), loader.texts.end(), [&](const engine::TexturePreload::Text& t) {
      return t.text == w.text && t.px == px && t.bold && !t.italic;
    }));
  }
}

}  // namespace
