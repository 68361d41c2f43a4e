// The loading scene: progress display, the hold at 0.9 of the main scene load, the tap that enters the
// main scene, and the session count per start.
#include "startup/IntroScene.h"

#include <gtest/gtest.h>

#include <string>

#include "data/GameProperty.h"
#include "platform/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/MainThreadDispatcher.h"
#include "platform/core/SceneManager.h"
#include "platform/services/Application.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/store/ScratchFolder.h"
#include "platform/ui/EventSystem.h"
#include "scenes/GameScenes.h"
#include "startup/StartupFixture.h"

namespace {
using Kelvaran::IntroScene;
using Status = IntroScene::LOADING_STATUS;

// Steps the loading scene frame by frame to check when it gives way to the main scene, build index
// 1. Once TickUntilReady has seen ALL_SUCCESS, the scene load stays at 0.9 until a tap allows
// activation. Intro() returns null after the switch, so whatever a test needs from it must be
// fetched before.
class IntroSceneTest : public startup_test::StartupFixture {
 protected:
  void SetUp() override {
    StartupFixture::SetUp();
    scenes::RegisterGameScenes();
    engine::SceneManager::LoadSceneNow(0);
  }

  static int ActiveScene() { return engine::SceneManager::GetActiveScene().buildIndex(); }
  // Ticks until loading completes (bounded), checking the percentage never goes back.
  static void TickUntilReady() {
    int last = 0;
    for (int i = 0; i < 3000 && Intro()->loadingStatus != Status::ALL_SUCCESS; ++i) {
      engine::Engine::Tick(1.0 / 60);
      const int p = Percent();
      // A failing ASSERT here leaves only this helper; the calling test carries on.
      ASSERT_GE(p, last);
      last = p;
    }
    ASSERT_EQ(Intro()->loadingStatus, Status::ALL_SUCCESS);
  }

};

TEST_F(IntroSceneTest, ProgressClimbsToFullAndActivationHoldsAtNinetyWithoutATap) {
  ASSERT_NE(Intro(), nullptr);
  EXPECT_FALSE(Intro()->tapToStartObject->activeInHierarchy());
  TickUntilReady();
  EXPECT_EQ(Intro()->loadingText->text(), "100%");
  EXPECT_TRUE(Intro()->tapToStartObject->activeInHierarchy());
  // 300 frames are 5 s of game time, enough to show that the scene does not activate by itself.
  for (int i = 0; i < 300; ++i) engine::Engine::Tick(1.0 / 60);
  ASSERT_NE(Intro(), nullptr);
  EXPECT_NEAR(Intro()->asyncOperation->progress(), 0.9f, 1e-4f);
  EXPECT_FALSE(Intro()->asyncOperation->isDone());
  EXPECT_EQ(ActiveScene(), 0);
}

TEST_F(IntroSceneTest, TapBeforeReadyDoesNothing) {
  EXPECT_FALSE(engine::ui::EventSystem::PressButtonByName("TapToStartButton"));  // hidden
  // Called directly, since the hidden button refuses the press. The early calls must not be
  // remembered: the main scene still waits after loading completes.
  Intro()->LoadMainScene();
  engine::Engine::Tick(1.0 / 60);
  Intro()->LoadMainScene();
  TickUntilReady();
  for (int i = 0; i < 60; ++i) engine::Engine::Tick(1.0 / 60);
  EXPECT_EQ(ActiveScene(), 0);
  EXPECT_FALSE(Intro()->asyncOperation->allowSceneActivation);
}

TEST_F(IntroSceneTest, TapAfterReadyEntersTheMainScene) {
  TickUntilReady();
  // Kept in a local because entering the main scene removes the IntroScene that holds it.
  auto op = Intro()->asyncOperation;
  ASSERT_TRUE(engine::ui::EventSystem::PressButtonByName("TapToStartButton"));
  for (int i = 0; i < 5 && ActiveScene() != 1; ++i) engine::Engine::Tick(1.0 / 60);
  EXPECT_EQ(ActiveScene(), 1);
  EXPECT_TRUE(op->isDone());
  EXPECT_EQ(Intro(), nullptr);
  EXPECT_NE(engine::GameObject::Find("MainPanel"), nullptr);
}

TEST_F(IntroSceneTest, SessionCountRisesByOnePerStart) {
  EXPECT_EQ(Kelvaran::GameProperty::Instance().GetSessionCount(), 1);
  // Reset plays the part of a restart. The stored count survives it, so the second start reads 2.
  engine::Engine::Reset();
  engine::SceneManager::LoadSceneNow(0);
  EXPECT_EQ(Kelvaran::GameProperty::Instance().GetSessionCount(), 2);
}

}  // namespace
