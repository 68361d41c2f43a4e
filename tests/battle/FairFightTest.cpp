// The fight as the player reads it, in the real main scene with the real enemy templates and clips:
// every kind's wind-up cue comes early enough to react to, and the strike's target ring and its
// out-of-range flick agree with what a tap does.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "battle/AIBase.h"
#include "battle/AttackCue.h"
#include "battle/EmitController.h"
#include "battle/GameController.h"
#include "battle/Hero.h"
#include "battle/StrikeMarker.h"
#include "battle/WavePattern.h"
#include "data/AssetBundleCenter.h"
#include "game/RuntimeGameobject.h"
#include "platform/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/MainThreadDispatcher.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/services/Application.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/store/ScratchFolder.h"
#include "scenes/BattleTemplates.h"
#include "scenes/GameScenes.h"
#include "support/ProcessState.h"

namespace {
using namespace Kelvaran;

// The least warning a player gets: game time from the first frame a cue shows to the hurt it announces.
constexpr double kLeastLead = 0.35;

class FairFight : public ::testing::Test {
 protected:
  void SetUp() override {
    LoadBattle();
  }
  // A fresh main scene with the hero standing in it, at the battle's time scale.
  void LoadBattle() {
    testsupport::ResetProcessState();
    engine::PlayerPrefs::Close();
    engine::Application::SetPersistentDataPath(folder.path());
    engine::Application::SetDataPath(std::string(ZORBLAST_BINARY_DIR) + "/bin/data");
    engine::PlayerPrefs::Open(folder.path() + "/profile.db");
    engine::MainThreadDispatcher::SetDeterministic(true);
    scenes::RegisterGameScenes();
    engine::SceneManager::LoadSceneNow(1);
    Frames(2);
    hero = RuntimeGameobject::Instance().hero.get();
    ASSERT_NE(hero, nullptr);
    // The battle's own clock, as the in-game panel sets it.
    engine::Time::SetTimeScale(Hero::BATTLE_TIME_SCALE);
  }
  void TearDown() override {
    testsupport::ForgetAssetBundle();
    engine::PlayerPrefs::Close();
  }
  static void Frames(int n) {
    for (int i = 0; i < n; ++i) engine::Engine::Tick(1.0 / 60);
  }

  // A copy of the kind's template where the emitter would put it on the left.
  static AIBase& Spawn(int kind, float x = 0) {
    // The emitter sleeps until a run starts, so it is reached through the controller.
    EmitController* emitter = RuntimeGameobject::Instance().gameController->emitController.get();
    const engine::GameObject* point = kind == EmitController::EAGLE_ID   ? emitter->leftEaglePosition.get()
                                      : kind == EmitController::MINER_ID ? emitter->leftMinerPostion.get()
                                                                      : emitter->leftPosition.get();
    engine::Vector3 at = point->transform().position();
    if (x != 0) at.x = x;
    engine::GameObject& root = engine::Instantiate(scenes::kEnemyTemplates[kind]);
    root.transform().SetPosition(at);
    AIBase* ai = root.GetComponentInChildren<AIBase>();
    ai->left = at.x < 0;
    if (!ai->left) root.transform().SetRotation(engine::Quaternion::Euler(0, 180, 0));
    return *ai;
  }

  testing_support::ScratchFolder folder;
  Hero* hero = nullptr;
};

TEST_F(FairFight, EveryKindsCueLeadsItsHurtByMoreThanAThirdOfASecond) {
  for (int kind = 0; kind < WavePattern::KIND_COUNT; ++kind) {
    SCOPED_TRACE(scenes::kEnemyTemplates[kind]);
    if (kind > 0) LoadBattle();
    AIBase& enemy = Spawn(kind);
    ASSERT_NE(enemy.attackCue.get(), nullptr) << "the template carries no cue";
    EXPECT_FALSE(enemy.attackCue->IsShowing()) << "no cue while it walks in from afar";
    const int lives = hero->Life();
    double cueAt = -1;
    const double until = engine::Time::timeAsDouble() + 30;
    while (hero->Life() == lives && engine::Time::timeAsDouble() < until) {
      Frames(1);
      if (cueAt < 0 && enemy.attackCue->IsShowing()) cueAt = engine::Time::timeAsDouble();
    }
    ASSERT_LT(hero->Life(), lives) << "the attack never landed";
    ASSERT_GE(cueAt, 0) << "hurt without a cue";
    const double lead = engine::Time::timeAsDouble() - cueAt;
    EXPECT_GE(lead, kLeastLead) << "cue to hurt " << lead << " s";
    // Not a cue lit from the start of the walk either: it belongs to the attack.
    EXPECT_LT(lead, 1.5) << "cue to hurt " << lead << " s";
    EXPECT_FALSE(enemy.attackCue->IsShowing()) << "the cue outlasts the hurt";
  }
}

TEST_F(FairFight, AnAttackSpentDuringTheSkillShowsNoCueAndADeathPutsTheCueOut) {
  AIBase& spent = Spawn(0, -2.0f);
  hero->status = Hero::RAGING;
  Frames(120);
  EXPECT_TRUE(spent.didAttack);
  EXPECT_FALSE(spent.attackCue->IsShowing());

  hero->status = Hero::IDLE;
  AIBase& killed = Spawn(0, 2.0f);
  for (int i = 0; i < 120 && !killed.attackCue->IsShowing(); ++i) Frames(1);
  ASSERT_TRUE(killed.attackCue->IsShowing());
  killed.OnDead();
  EXPECT_FALSE(killed.attackCue->IsShowing());
  EXPECT_FALSE(killed.attackCue->gameObject().activeSelf());
  EXPECT_FALSE(killed.attackCue->glint->activeSelf());
}

TEST_F(FairFight, TheRingMarksTheFoeATapWouldHitAndAMissOutOfRangeFlicksAtTheRangesEnd) {
  StrikeMarker* marker = RuntimeGameobject::Instance().strikeMarker.get();
  ASSERT_NE(marker, nullptr);
  // Standing foes (they have spent their attack) at set distances; nothing approaches or hurts.
  auto stand = [&](float x) -> AIBase& {
    AIBase& e = Spawn(0, x);
    e.didAttack = true;
    e.attackRange = 100;
    return e;
  };
  AIBase& far = stand(-1.5f);
  AIBase& near = stand(-1.0f);
  AIBase& edge = stand(Hero::ATTACK_RANGE);  // exactly at the reach: a strike misses it
  Frames(1);
  engine::GameObject* nearRoot = &near.transform().parent()->gameObject();
  EXPECT_EQ(marker->Marked(true), nearRoot);
  EXPECT_TRUE(marker->leftMark->activeSelf());
  EXPECT_EQ(marker->Marked(false), nullptr);
  EXPECT_FALSE(marker->rightMark->activeSelf());

  hero->OnRightAttack();
  Frames(1);
  EXPECT_FALSE(edge.bDie);
  EXPECT_TRUE(marker->rightTooFar->activeSelf()) << "the miss out of range flicks at the right end";
  EXPECT_FALSE(marker->leftTooFar->activeSelf());
  EXPECT_FLOAT_EQ(marker->rightTooFar->transform().position().x, Hero::ATTACK_RANGE);
  Frames(60);  // the flick is short, and the strike is over
  EXPECT_FALSE(marker->rightTooFar->activeSelf());

  // The marked foe is the one the tap kills; the ring moves on to the next.
  ASSERT_EQ(hero->status, Hero::IDLE);
  hero->OnLeftAttack();
  Frames(10);  // past the hit-stop
  EXPECT_TRUE(near.bDie);
  EXPECT_FALSE(far.bDie);
  EXPECT_FALSE(marker->leftTooFar->activeSelf()) << "a hit shows no flick";
  EXPECT_EQ(marker->Marked(true), &far.transform().parent()->gameObject());
  EXPECT_FLOAT_EQ(marker->leftMark->transform().position().x, far.transform().position().x)
      << "the ring sits under the drawing";
}

}  // namespace
