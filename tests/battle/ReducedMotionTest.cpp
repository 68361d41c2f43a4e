// The reduce-motion setting: a shake swings a quarter as far over the same frames, and the hit burst,
// the bomb and the skill's screen tint are drawn at half strength; turned off, all are back at full.
#include "BattleFixture.h"

#include <cmath>

#include "battle/CameraShake.h"
#include "battle/ReducedMotion.h"
#include "platform/media/SpriteRenderer.h"

namespace battle_test {
namespace {

// Each test triggers the same effect with the setting on and off and compares what is drawn. The
// shake test needs only a lone backdrop and compares peaks and frame counts; the flash test builds
// a whole battle and swaps in a tagged template whose sprite colour it can read back. The setting
// lives in the GameProperty singleton, so both tests finish with it off.
class ReducedMotionTest : public BattleFixture {};

// The largest tilt of a shake and the frames it lasts, from a fixed random state.
struct Swing {
  // In radians.
  double peak = 0;
  int frames = 0;
};

Swing ShakeOnce(float amount, float duration) {
  // Reseeding makes every call draw the same random tilts, so two swings differ only by the
  // setting.
  engine::Random::InitState(5);
  auto& shake = engine::Scene::Active().Create("backdrop").AddComponent<CameraShake>();
  engine::Engine::Tick(1.0 / 60);
  shake.ShakeCamera(amount, duration);
  Swing swing;
  // The bound of 600 frames, ten seconds, ends the loop even if the shake never stops.
  while (shake.isRunning && swing.frames < 600) {
    engine::Engine::Tick(1.0 / 60);
    const engine::Quaternion q = shake.transform().localRotation();
    // A turn about x by an angle a has q.x = sin(a / 2), hence twice the arcsine. The min keeps a
    // value rounded just above 1 from turning into NaN.
    swing.peak = std::max(swing.peak, 2 * std::asin(std::min(1.0, std::fabs(static_cast<double>(q.x)))));
    ++swing.frames;
  }
  engine::Destroy(&shake.gameObject());
  return swing;
}

TEST_F(ReducedMotionTest, AShakeSwingsAQuarterAsFarOverTheSameFrames) {
  const Swing full = ShakeOnce(20.0f, 0.3f);
  GameProperty::Instance().SetReduceMotion(true);
  const Swing reduced = ShakeOnce(20.0f, 0.3f);
  // The ratio below divides by this peak.
  ASSERT_GT(full.peak, 0.0);
  EXPECT_EQ(reduced.frames, full.frames);
  EXPECT_NEAR(reduced.peak / full.peak, ReducedMotion::SHAKE_SCALE, 0.01);
  GameProperty::Instance().SetReduceMotion(false);
  EXPECT_NEAR(ShakeOnce(20.0f, 0.3f).peak, full.peak, 1e-6) << "off again: the full swing";
}

TEST_F(ReducedMotionTest, FlashesAreDrawnAtHalfStrengthWhileOn) {
  engine::Templates::Register(engine::Template("test_flash", [](engine::GameObject& root, const engine::Template&) {
    root.SetTag("Flash");
    root.AddComponent<engine::SpriteRenderer>();
  }));
  BuildBattle();
  hero_->damagePrefebs = engine::Templates::Find("test_flash");
  RuntimeGameobject::Instance().prefebsController->bomeEffect = engine::Templates::Find("test_flash");
  auto& tint = game_->rageEffectObject->AddComponent<engine::SpriteRenderer>();
  Frames(1);
  game_->StartGame();

  // The second pass turns the setting off in the same battle, so the level has to be looked up
  // when a flash is drawn, not once at setup.
  for (const bool on : {true, false}) {
    GameProperty::Instance().SetReduceMotion(on);
    const float level = on ? ReducedMotion::FLASH_LEVEL : 1.0f;
    const auto flashes = [] {
      std::vector<engine::SpriteRenderer*> out;
      // A flash destroyed earlier may still be found by its tag, so those marked for destruction
      // are left out of the count.
      for (auto* o : engine::GameObject::FindGameObjectsWithTag("Flash"))
        if (!o->isPendingDestroy()) out.push_back(o->GetComponent<engine::SpriteRenderer>());
      return out;
    };

    Enemy(0, -1.0f);
    hero_->OnLeftAttack();
    ASSERT_TRUE(hero_->bHunt);
    ASSERT_EQ(flashes().size(), 1u) << "the hit burst";
    EXPECT_FLOAT_EQ(flashes()[0]->color().r, level) << on;
    EXPECT_FLOAT_EQ(flashes()[0]->color().a, level) << on;
    engine::Destroy(&flashes()[0]->gameObject());
    GameSeconds(0.5);
    game_->DestroyAllEnemy();
    Frames(1);

    AIBase& bomber = Enemy(2, 0.9f);
    bomber.OnAttackHitPoint();
    ASSERT_EQ(flashes().size(), 1u) << "the bomb";
    EXPECT_FLOAT_EQ(flashes()[0]->color().g, level) << on;
    engine::Destroy(&flashes()[0]->gameObject());
    hero_->OnInvincibilityAnimationEnd();
    game_->DestroyAllEnemy();
    Frames(1);

    // The tint is a single sprite reused by both passes, so the second one also shows that the
    // halved colour is put back.
    game_->SetRageMode();
    EXPECT_TRUE(game_->rageEffectObject->activeSelf());
    EXPECT_FLOAT_EQ(tint.color().b, level) << "the skill's screen tint, " << on;
    hero_->OnEndRageAttack();
    for (auto* f : flashes()) engine::Destroy(&f->gameObject());  // the skill's kills
    hero_->Reset(false);
    Frames(1);
  }
}

}  // namespace
}  // namespace battle_test
