// The battle's feedback on the real main scene: the backdrops still fill the camera's picture at the
// strongest tilt the shakes reach, and pops and flying drops survive the end of a run and a reload.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "battle/AIBase.h"
#include "battle/Background.h"
#include "battle/CameraShake.h"
#include "battle/GameController.h"
#include "battle/Hero.h"
#include "battle/KillFeedback.h"
#include "battle/Tags.h"
#include "data/AssetBundleCenter.h"
#include "data/GameProperty.h"
#include "game/RuntimeGameobject.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/media/Camera.h"
#include "platform/media/Sprite.h"
#include "platform/media/SpriteRenderer.h"
#include "screens/InGamePanel.h"
#include "screens/UIController.h"
#include "support/MainSceneFixture.h"

namespace {
using namespace Kelvaran;

class MainSceneFeedback : public testsupport::MainSceneFixture {
 protected:
  void SetUp() override {
    MainSceneFixture::SetUp();
    engine::Random::InitState(3);
    Start();
  }

  // The run as the battle entry leaves it: the heads-up panel shown, the controller in a run.
  void EnterRun() {
    Registry().uiController->ingamePanel->gameObject().SetActive(true);
    Registry().gameController->StartGame();
    Frames(1);
  }
  // An enemy of the real soldier template standing at x, dropping a coin when it dies.
  static AIBase& Soldier(float x) {
    engine::GameObject& root = engine::Instantiate("enemy_soldier");
    root.transform().SetPosition({x, 0, 0});
    AIBase* ai = root.GetComponentInChildren<AIBase>();
    ai->left = x < 0;
    ai->coinDropProbability = 100;
    return *ai;
  }
};

struct Box {
  float x0, x1, y0, y1;
};

// What a renderer covers on the camera's plane, drawn as the window backend draws it.
bool Projected(const engine::SpriteRenderer& r, Box& out) {
  const auto sprite = AssetBundleCenter::Instance().LoadAsset<engine::Sprite>(r.sprite());
  if (!sprite) return false;
  const float ppu = sprite->pixelsPerUnit > 0 ? sprite->pixelsPerUnit : 100.0f;
  const float w = static_cast<float>(sprite->width) / ppu, h = static_cast<float>(sprite->height) / ppu;
  const float x0 = -sprite->pivot.x * w, y0 = -sprite->pivot.y * h;
  const float fx = r.flipX ? -1.0f : 1.0f, fy = r.flipY ? -1.0f : 1.0f;
  out = {1e9f, -1e9f, 1e9f, -1e9f};
  for (float x : {x0, x0 + w})
    for (float y : {y0, y0 + h}) {
      const engine::Vector3 p = r.transform().TransformPoint({fx * x, fy * y, 0});
      out.x0 = std::min(out.x0, p.x);
      out.x1 = std::max(out.x1, p.x);
      out.y0 = std::min(out.y0, p.y);
      out.y1 = std::max(out.y1, p.y);
    }
  return true;
}

void Collect(const engine::GameObject& o, std::vector<const engine::SpriteRenderer*>& out) {
  if (const auto* r = o.GetComponent<engine::SpriteRenderer>()) out.push_back(r);
  for (int c = 0; c < o.transform().childCount(); ++c) Collect(o.transform().GetChild(c)->gameObject(), out);
}

// The first point of the camera's picture that no part of the backdrop covers; empty when none.
std::string Uncovered(const engine::GameObject& backdrop, const engine::Camera& camera) {
  std::vector<const engine::SpriteRenderer*> parts;
  Collect(backdrop, parts);
  std::vector<Box> boxes;
  for (const auto* r : parts) {
    Box b;
    if (Projected(*r, b)) boxes.push_back(b);
  }
  const float cy = camera.transform().position().y, half = camera.orthographicSize;
  const float halfWidth = half * 9.0f / 16.0f;
  for (float y = cy - half; y <= cy + half + 1e-4f; y += 0.05f)
    for (float x : {-halfWidth, 0.0f, halfWidth}) {
      const bool covered = std::any_of(boxes.begin(), boxes.end(), [&](const Box& b) {
        return x >= b.x0 - 1e-3f && x <= b.x1 + 1e-3f && y >= b.y0 - 1e-3f && y <= b.y1 + 1e-3f;
      });
      if (!covered) {
        std::ostringstream s;
        s << "(" << x << ", " << y << ")";
        return s.str();
      }
    }
  return {};
}

TEST_F(MainSceneFeedback, EveryBackdropCoversThePictureAtTheStrongestTiltTheShakesReach) {
  Background& background = *Registry().background;
  CameraShake& shake = *background.backgroundShake;
  Hero& hero = *Registry().hero;
  // The strongest tilt, read from the shake itself: each cause on a resting shake.
  float reach = 0;
  const std::vector<std::pair<const char*, std::function<void()>>> causes = {
      {"strike that hits",
       [&] {
         Soldier(1.0f);
         Frames(1);
         hero.OnRightAttack();
       }},
      {"fifth strike", [&] { hero.BigShakeCamera(); }},
      {"costume skill hit", [&] { hero.OnRageAttackDirectionHitPoint(GameController::BOTH); }},
      {"plain skill hit", [&] { hero.OnRageAttackHitPoint(); }},
  };
  for (const auto& [name, fire] : causes) {
    shake.shakeAmount = 0;
    shake.shakeDuration = 0;
    fire();
    SCOPED_TRACE(name);
    EXPECT_GT(shake.startAmount, 0);
    reach = std::max(reach, shake.startAmount);
    shake.shakeDuration = 0;
    Frames(1);
  }
  EXPECT_LE(reach, Background::SHAKE_REACH_DEGREES);

  const engine::Camera& camera = *engine::Camera::main();
  ASSERT_EQ(background.backgrounds.size(), 3u);
  for (const auto& backdrop : background.backgrounds) {
    for (float tilt : {0.0f, reach, -reach}) {
      shake.transform().SetLocalRotation(engine::Quaternion::Euler(tilt, 0, 0));
      EXPECT_EQ(Uncovered(*backdrop, camera), "") << backdrop->name() << " tilted " << tilt << " degrees";
    }
  }
  shake.transform().SetLocalRotation(engine::Quaternion::identity());
}

TEST_F(MainSceneFeedback, PopsAndDropsInTheAirWhenTheRunEndsOrTheSceneReloadsGoQuietly) {
  EnterRun();
  KillFeedback* feedback = RuntimeGameobject::Instance().killFeedback.get();
  ASSERT_NE(feedback, nullptr);
  Hero& hero = *Registry().hero;
  const int rubies = GameProperty::Instance().GetRubi();

  // The last kill of the run, then the lethal blows while its pop and coin are in the air.
  Soldier(1.0f);
  Frames(1);
  hero.OnRightAttack();
  EXPECT_EQ(Registry().gameController->Score(), 1);
  EXPECT_EQ(GameProperty::Instance().GetRubi(), rubies + 1) << "the coin pays when it drops";
  EXPECT_EQ(feedback->InFlight(), 2);
  hero.isInvincibility = false;
  while (hero.Life() > 0) {
    hero.isInvincibility = false;
    hero.OnDead("cha_dead01", false, "test");
  }
  EXPECT_EQ(feedback->Combo(), 0);
  // The game over comes 0.5 s later with its retry offer; the flights end on their own meanwhile.
  for (int i = 0; i < 120; ++i) Frames(1);
  EXPECT_EQ(Registry().gameController->retryCount, 1);
  EXPECT_EQ(feedback->InFlight(), 0);

  // A kill whose feedback is still in the air when the scene reloads.
  Registry().gameController->Restart();
  Frames(1);
  Soldier(1.0f);
  Frames(1);
  hero.OnRightAttack();
  ASSERT_GT(feedback->InFlight(), 0);
  const engine::Ref<KillFeedback> old = feedback;
  Registry().gameController->GotoMain();
  Frames(3);
  EXPECT_FALSE(old) << "the reload takes the old layer with its scene";
  EnterRun();
  KillFeedback* fresh = RuntimeGameobject::Instance().killFeedback.get();
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(fresh->InFlight(), 0);
  EXPECT_EQ(fresh->Combo(), 0);
  Frames(60);
}

}  // namespace
