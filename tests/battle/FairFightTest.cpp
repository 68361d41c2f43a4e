// The fight as the player reads it, in the real main scene with the real enemy templates and clips:
// every kind's cue opens a window a human reaction fits in, an attacker that hit leaves the strike to the
// next, the skill drops the wind-ups it would hide, and the strike's target ring and its out-of-range
// flick agree with what a tap does.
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


  // The moments of one kind's attack, in game seconds since its spawn on the left: the first frame a
  // tap on its side would kill it, the first frame its cue shows, and the frame its hurt lands (-1 for
  // none within 30 s).
  struct Attack {
    double reach = -1, cue = -1, hurt = -1;
  };
  Attack Watch(int kind) {
    AIBase& enemy = Spawn(kind);
    engine::GameObject* root = &enemy.transform().parent()->gameObject();
    const int lives = hero->Life();
    const double start = engine::Time::timeAsDouble();
    Attack seen;
    while (hero->Life() == lives && engine::Time::timeAsDouble() < start + 30) {
      Frames(1);
      const double t = engine::Time::timeAsDouble() - start;
      if (seen.reach < 0 && WouldKill(root)) seen.reach = t;
      if (seen.cue < 0 && enemy.attackCue->IsShowing()) seen.cue = t;
    }
    if (hero->Life() < lives) seen.hurt = engine::Time::timeAsDouble() - start;
    return seen;
  }
  // The hero's strike to the left now would kill that foe.
  bool WouldKill(engine::GameObject* root) const {
    return hero->FindNearestTarget(true) == root && std::fabs(root->transform().position().x) < Hero::ATTACK_RANGE;
  }
  // A fresh battle at that time scale where the kind is struck from the left once the given game time
  // has passed since its spawn: whether the strike killed it and the hero kept every life.
  bool StrikeSaves(int kind, float scale, double at) {
    LoadBattle();
    engine::Time::SetTimeScale(scale);
    AIBase& enemy = Spawn(kind);
    const int lives = hero->Life();
    const double start = engine::Time::timeAsDouble();
    while (engine::Time::timeAsDouble() - start < at - 1e-9) Frames(1);
    hero->OnLeftAttack();
    const bool killed = enemy.bDie;
    for (int i = 0; i < 180; ++i) Frames(1);
    return killed && hero->Life() == lives;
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
  // During the skill a tap strikes nothing, so nothing is marked.
  hero->status = Hero::RAGING;
  Frames(1);
  EXPECT_FALSE(marker->leftMark->activeSelf()) << "a ring during the skill";
  hero->status = Hero::IDLE;
  Frames(1);
  ASSERT_EQ(marker->Marked(true), nearRoot);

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

// A player who taps the cued side a quarter of a second (real time) after the cue still kills every
// kind before its hurt, at every pace the battle runs at: the cue opens with the reach of the strike
// (a tap a frame earlier finds the foe too far) and the window it opens outlasts a human reaction.
TEST_F(FairFight, EveryKindCanBeStruckFromItsCueForAHumanReaction) {
  constexpr double kReaction = 0.25;  // real seconds from the cue to the tap
  for (const float scale : {Hero::BATTLE_TIME_SCALE, 1.0f, Hero::SKILL_TIME_SCALE}) {
    for (int kind = 0; kind < WavePattern::KIND_COUNT; ++kind) {
      SCOPED_TRACE(std::string(scenes::kEnemyTemplates[kind]) + " at time scale " + std::to_string(scale));
      LoadBattle();
      engine::Time::SetTimeScale(scale);
      const Attack seen = Watch(kind);
      ASSERT_GE(seen.hurt, 0) << "the attack never landed";
      ASSERT_GE(seen.cue, 0) << "hurt without a cue";
      EXPECT_DOUBLE_EQ(seen.cue, seen.reach) << "the cue and the strike's reach open apart";
      const double frame = scale / 60.0;
      EXPECT_FALSE(StrikeSaves(kind, scale, seen.cue - frame)) << "a tap before the cue already kills";
      EXPECT_TRUE(StrikeSaves(kind, scale, seen.cue)) << "a tap on the cue";
      EXPECT_TRUE(StrikeSaves(kind, scale, seen.cue + kReaction * scale))
          << "a tap " << kReaction << " s after the cue; hurt " << (seen.hurt - seen.cue) / scale << " s after it";
    }
  }
}

// Once its attack has landed on a hero who lives on, the attacker is thrown back: the next tap on that
// side goes to the next foe, and the attacker leaves without a point.
TEST_F(FairFight, AnAttackerThatHitLeavesTheStrikeToTheNextFoe) {
  for (const int kind : {0, 2, 3, 4, 5}) {  // the archer's arrow hits, not the archer
    SCOPED_TRACE(scenes::kEnemyTemplates[kind]);
    LoadBattle();
    GameController* game = RuntimeGameobject::Instance().gameController.get();
    const int lives = hero->Life();
    ASSERT_GE(lives, 2);
    AIBase& hitter = Spawn(kind);
    const engine::Ref<engine::GameObject> hitterRoot = &hitter.transform().parent()->gameObject();
    for (int i = 0; i < 60 * 30 && hero->Life() == lives; ++i) Frames(1);
    ASSERT_EQ(hero->Life(), lives - 1);
    Frames(1);
    AIBase& next = Spawn(0, -1.45f);
    Frames(1);
    EXPECT_NE(hero->FindNearestTarget(true), hitterRoot.get());
    EXPECT_NE(RuntimeGameobject::Instance().strikeMarker->Marked(true), hitterRoot.get());
    EXPECT_FALSE(hitter.attackCue->IsShowing());
    hero->OnLeftAttack();
    EXPECT_TRUE(next.bDie) << "the tap went to the one that had hit";
    EXPECT_FALSE(hitter.bDie);
    Frames(120);
    EXPECT_EQ(hitterRoot.get(), nullptr) << "the attacker stays in the arena";
    EXPECT_EQ(game->Score(), 1);
  }
}

// The skill's start drops every wind-up under way, so nothing the player can no longer answer lands
// during it; the eagle's hover is its wind-up.
TEST_F(FairFight, TheSkillsStartDropsTheWindUpsUnderWay) {
  for (const int kind : {0, 1, 2, 4, 5}) {  // the mole's jump is its attack from the start
    SCOPED_TRACE(scenes::kEnemyTemplates[kind]);
    LoadBattle();
    AIBase& enemy = Spawn(kind);
    for (int i = 0; i < 60 * 30 && !enemy.didAttack; ++i) Frames(1);
    ASSERT_TRUE(enemy.didAttack);
    ASSERT_TRUE(enemy.attackCue->IsShowing());
    const int lives = hero->Life();
    RuntimeGameobject::Instance().gameController->SetRageMode();
    EXPECT_FALSE(enemy.attackCue->IsShowing()) << "the cue still says strike";
    for (int i = 0; i < 60 * 3; ++i) Frames(1);
    EXPECT_EQ(hero->Life(), lives) << "a wind-up begun before the skill landed during it";
  }
}

}  // namespace
