// Enemies: approach and attack range, each kind's way of hurting, the attack spent during the skill,
// the freeze when the hero dies, dying (knock-back, removal, one kill only) and coin drops; the movers
// and the enemy table.
#include "BattleFixture.h"

#include "battle/Background.h"
#include "battle/BezierController.h"
#include "battle/EnemyInfoParser.h"
#include "battle/Extensions.h"
#include "data/CsvTable.h"

namespace battle_test {
namespace {

// Spawns enemies by id and position in a battle built for each test, advances the clock, then
// reads the outcome from the hero's lives, root positions, animator states and traced events.
// Positions come from the root, the parent of the object that holds the AIBase, because that is
// the transform the movement shows on. Trace events pile up within a test, so the loops over
// several cases clear them before counting. Objects that were destroyed are checked after at least
// one more frame.
class Enemies : public BattleFixture {
 protected:
  void SetUp() override {
    BattleFixture::SetUp();
    MakeBattle();
  }
  static engine::Transform& RootOf(AIBase& ai) { return *ai.transform().parent(); }
  // Frames until the hero has been hurt (at most `seconds` of game time).
  bool RunUntilHurt(double seconds) {
    // Any change in lives ends the wait, but only a loss returns true; running out of time returns
    // false. The clock is tested before each frame, so the last frame may pass the limit slightly.
    const int lives = hero_->Life();
    const double until = engine::Time::timeAsDouble() + seconds;
    while (hero_->Life() == lives && engine::Time::timeAsDouble() < until) Frames(1);
    return hero_->Life() < lives;
  }
};

TEST_F(Enemies, KnockbackDirectionsBySideAndType) {
  // The length is about 0.539, so this comes to roughly (0.928, 0.371, 0).
  const engine::Vector3 rightCross = engine::Vector3(0.5f, 0.2f, 0).normalized();
  struct Case {
    bool fromLeft;
    AIBase::KNOUCKBACK type;
    engine::Vector3 expected;
  };
  // The last row passes 7 to pin down that a type with no direction of its own gives the zero
  // vector, not a default side.
  const Case cases[] = {
      {true, AIBase::NORMAL, {-1, 0, 0}},      {true, AIBase::CRUSH, {-1, 0, 0}},
      {true, AIBase::FLY_CROSS, {-0.5f, 0.5f, 0}},  // left: not normalised
      {false, AIBase::NORMAL, {1, 0, 0}},      {false, AIBase::CRUSH, {1, 0, 0}},
      {false, AIBase::FLY_CROSS, rightCross},  // right: normalised
      {true, static_cast<AIBase::KNOUCKBACK>(7), {0, 0, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AIBase::KnockbackDirection(c.fromLeft, c.type), c.expected) << c.fromLeft << " " << c.type;
  }
  // A dying enemy flies at four times its speed and plays the knock-back's death.
  const struct {
    AIBase::KNOUCKBACK type;
    const char* state;
  } deaths[] = {{AIBase::CRUSH, "dead00"}, {AIBase::FLY_CROSS, "dead02"}};
  for (const auto& d : deaths) {
    AIBase& enemy = Enemy(0, 3.0f);
    enemy.knoubackType = d.type;
    enemy.OnDead();
    EXPECT_TRUE(enemy.animator->IsInState(d.state));
    // Taken after OnDead, so only the flight is measured.
    const engine::Vector3 start = RootOf(enemy).position();
    Frames(6);
    const engine::Vector3 moved = RootOf(enemy).position() - start;
    // Six frames are 0.1 s, so the flight covers 0.4 times the speed. At speed 1, CRUSH moves 0.4
    // to the right and FLY_CROSS about 0.371 right and 0.149 up. The side is false because the
    // enemy stands at x = 3.
    const engine::Vector3 expected = AIBase::KnockbackDirection(false, d.type) * (enemy.speed * 4 * 6 / 60.0f);
    EXPECT_NEAR(moved.x, expected.x, 1e-3);
    EXPECT_NEAR(moved.y, expected.y, 1e-3);
  }
}

TEST_F(Enemies, ApproachNeedsMoreThanTheRangeAndAttacksOnce) {
  AIBase& atRange = Enemy(0, -1.0f);  // range 1.0
  AIBase& beyond = Enemy(0, 1.2f);
  Frames(2);
  EXPECT_TRUE(atRange.didAttack);
  EXPECT_FLOAT_EQ(RootOf(atRange).position().x, -1.0f);
  EXPECT_FALSE(beyond.didAttack);
  EXPECT_LT(RootOf(beyond).position().x, 1.2f);
  for (int i = 0; i < 60 && !beyond.didAttack; ++i) Frames(1);
  EXPECT_TRUE(beyond.didAttack);
  // The tolerance allows for the last step, which can carry the enemy a little inside its range
  // before it attacks.
  EXPECT_NEAR(RootOf(beyond).position().x, 1.0f, 0.03f);
  GameSeconds(1.0);
  EXPECT_EQ(hero_->Life(), 2);  // one of them landed; the shield took the other
}

TEST_F(Enemies, EachKindHurtsTheHeroItsOwnWay) {
  struct Case {
    int id;
    float y;
    const char* deadAnimation;
  };
  const Case cases[] = {{0, 0, "cha_deadBySoldier"}, {5, -0.2f, "cha_deadBySoldier"}, {2, 0, "cha_deadBySoldier"},
                        {1, 0, "cha_deadByAllow"},   {4, 2.5f, "cha_dead01"},         {3, 0, "cha_deadBysword"}};
  for (const Case& c : cases) {
    hero_->SetLife(1);  // the hit is lethal, so its death animation shows who dealt it
    hero_->status = Hero::IDLE;
    // Without this, at(0) below would read the hit of an earlier case.
    TraceLines().clear();
    AIBase& enemy = Enemy(c.id, -3.0f, c.y);
    ASSERT_TRUE(RunUntilHurt(8.0)) << c.id;
    EXPECT_EQ(hero_->animator->currentStateName(), c.deadAnimation) << c.id;
    // For the archer this must be "test,1": the arrow makes the contact, but the hit is still
    // credited to its shooter.
    EXPECT_EQ(Events("hero_hit").at(0)["attacker"], "test," + std::to_string(c.id));
    switch (c.id) {
      case 1:  // the arrow hurt, not the archer
        EXPECT_FALSE(enemy.didSuccessAttack);
        Frames(1);
        EXPECT_EQ(Count(Tags::ARROW), 0);  // the contact destroyed it
        break;
      case 4:
        EXPECT_TRUE(static_cast<AIEagle&>(enemy).stopMove);
        // The flag stays false for the eagle although its hit landed, so didSuccessAttack alone
        // does not tell whether an enemy has hurt the hero.
        EXPECT_FALSE(enemy.didSuccessAttack);
        break;
      case 3:
        EXPECT_TRUE(enemy.didSuccessAttack);
        EXPECT_TRUE(enemy.animator->IsInState("win"));
        break;
      default:
        EXPECT_TRUE(enemy.didSuccessAttack);
        EXPECT_EQ(Count("Effect"), c.id == 2 ? 1 : 0) << "only the bomber explodes";
    }
    // Enemies, effects and the hero's state are all cleared here, and the frame that follows lets
    // the removals happen, so leftovers cannot hurt the hero or be counted in the next case.
    game_->DestroyAllEnemy();
    for (auto* fx : engine::GameObject::FindGameObjectsWithTag("Effect")) engine::Destroy(fx);
    hero_->Reset(false);
    Frames(1);
  }
}

TEST_F(Enemies, AnAttackReachedDuringTheSkillIsSpentWithoutHurting) {
  hero_->status = Hero::RAGING;
  AIBase& soldier = Enemy(0, -1.0f);
  AIBase& archer = Enemy(1, 1.4f);
  AIBase& eagle = Enemy(4, -2.4f, 2.5f);
  Frames(2);
  for (AIBase* ai : {&soldier, &archer, &eagle}) EXPECT_TRUE(ai->didAttack);
  EXPECT_TRUE(soldier.animator->IsInState("walk"));
  EXPECT_TRUE(archer.animator->IsInState("walk"));
  GameSeconds(AIEagle::DIVE_WINDUP + 0.05);
  EXPECT_FLOAT_EQ(eagle.speed, AIEagle::DIVE_SPEED);  // the dive comes all the same, after its hover
  GameSeconds(1.0);
  EXPECT_EQ(Count(Tags::ARROW), 0);
  const auto hits = Events("hero_hit");
  ASSERT_EQ(hits.size(), 1u);  // only the eagle's dive landed
  EXPECT_EQ(hits[0]["attacker"], "test,4");
}

TEST_F(Enemies, EnemiesThatDidNotKillFreezeWhenTheHeroDies) {
  hero_->SetLife(1);
  AIBase& killer = Enemy(0, -1.0f);
  AIBase& walker = Enemy(5, 3.0f);
  ASSERT_TRUE(RunUntilHurt(2.0));
  ASSERT_EQ(hero_->status, Hero::DEAD);
  // Gives the walker a frame to notice the death before its resting place is recorded.
  Frames(1);
  const float frozenAt = RootOf(walker).position().x;
  GameSeconds(0.5);
  EXPECT_FLOAT_EQ(RootOf(walker).position().x, frozenAt);
  EXPECT_FALSE(walker.animator->enabled());
  EXPECT_TRUE(killer.animator->enabled());
}

TEST_F(Enemies, AnEnemyDiesOnceAndVanishesAfterItsFlight) {
  AIBase& enemy = Enemy(0, -3.0f);
  enemy.coinDropProbability = 100;
  const int rubies = GameProperty::Instance().GetRubi();
  enemy.OnDead();
  // The second call must change nothing: score, ruby and kill event are each counted once below.
  enemy.OnDead();
  EXPECT_EQ(game_->Score(), 1);
  EXPECT_EQ(GameProperty::Instance().GetRubi(), rubies + 1);
  EXPECT_EQ(Events("kill").size(), 1u);
  // A Ref turns false once its object is destroyed, which a plain pointer could not show.
  engine::Ref<engine::GameObject> root = &RootOf(enemy).gameObject();
  // The two waits bracket the removal between 1.45 and 1.55 s after death.
  GameSeconds(1.45);
  EXPECT_TRUE(root);
  GameSeconds(0.1);
  EXPECT_FALSE(root);
}

TEST_F(Enemies, CoinDropsFollowTheWholePercentChance) {
  struct Case {
    float probability;
    int kills;
    int drops;
  };
  // Enough draws that a chance of 0 would have met a draw of 0 had the comparison allowed equality.
  const Case cases[] = {{0, 500, 0}, {100, 40, 40}};
  for (const Case& c : cases) {
    TraceLines().clear();
    for (int i = 0; i < c.kills; ++i) {
      AIBase& enemy = Enemy(0, -3.0f);
      enemy.coinDropProbability = c.probability;
      enemy.OnDead();
    }
    EXPECT_EQ(static_cast<int>(Events("drop").size()), c.drops) << c.probability;
    game_->DestroyAllEnemy();
    Frames(1);
  }
}

TEST_F(Enemies, AKilledEagleInADiveFliesOffSidewaysAtTheDiveSpeed) {
  AIBase& eagle = Enemy(4, -2.0f, 2.5f);
  // Wider than its distance of 2.0, so the eagle starts its hover at once instead of approaching
  // first.
  eagle.attackRange = 2.4f;
  Frames(2);
  GameSeconds(AIEagle::DIVE_WINDUP + 0.02);
  ASSERT_FLOAT_EQ(eagle.speed, AIEagle::DIVE_SPEED);
  eagle.OnDead();
  const engine::Vector3 start = RootOf(eagle).position();
  Frames(6);
  const engine::Vector3 moved = RootOf(eagle).position() - start;
  // The dive speed is used as it stands, without the factor of four of an ordinary knock-back, and
  // the zero y below shows that the downward part of the dive is dropped.
  EXPECT_NEAR(moved.x, -AIEagle::DIVE_SPEED * 6 / 60.0f, 1e-3);
  EXPECT_FLOAT_EQ(moved.y, 0);
}

TEST_F(Enemies, TheMoleJumpsAlongItsCurveAndStopsWhenKilled) {
  BezierController curve;
  std::vector<engine::Vector3> points;
  int arrivals = 0;
  curve.lerpDelegate = [&points](engine::Vector3 p) { points.push_back(p); };
  curve.arriveDelegate = [&arrivals] { ++arrivals; };
  curve.Lerp({-2, 0, 0}, {0, 0, 0}, {-1, 2, 0}, 0.5f);
  while (curve.isLerping) {
    // This controller belongs to no scene object, so the test advances the clock and then ticks it
    // by hand.
    Frames(1);
    curve.Tick();
  }
  EXPECT_EQ(arrivals, 1);
  ASSERT_GT(points.size(), 20u);
  EXPECT_GE(points.back().x, 0.0f);  // t is not clamped: the last point may pass the end
  // Start and end weigh a quarter each and the control point, passed third, a half: x = -0.5 + 0 -
  // 0.5 = -1 and y = 0.5 * 2 = 1.
  EXPECT_EQ(BezierController::Evaluate({-2, 0, 0}, {0, 0, 0}, {-1, 2, 0}, 0.5f), engine::Vector3(-1, 1, 0));

  engine::GameObject& backdrop = engine::Scene::Active().Create("Background");
  Background& background = backdrop.AddComponent<Background>();
  engine::GameObject& centre = engine::Scene::Active().Create("leftMoleCenter");
  centre.transform().SetPosition({-1.5f, 3.0f, 0});
  background.leftMoleCenter = &centre;
  AIBase& mole = Enemy(3, -2.8f);
  Frames(2);
  ASSERT_TRUE(static_cast<AIMole&>(mole).bezierController.isLerping);
  Frames(10);
  EXPECT_GT(RootOf(mole).position().y, 0.5f);  // up toward the backdrop's mole centre
  mole.OnDead();
  // No frame runs in between, so OnDead itself has to stop the curve.
  EXPECT_FALSE(static_cast<AIMole&>(mole).bezierController.isLerping);
}

TEST_F(Enemies, TheEnemyTableNamesTheSixTemplateIds) {
  for (int id = 0; id < WavePattern::KIND_COUNT; ++id) EXPECT_NE(EnemyInfoParser::Instance().GetEnemyInfoByID(id), nullptr) << id;
  EXPECT_EQ(EnemyInfoParser::Instance().GetEnemyInfoByID(WavePattern::KIND_COUNT), nullptr);
  // The size check rules out extra rows under ids the loop never asks for.
  EXPECT_EQ(EnemyInfoParser::Instance().infoDic.size(), static_cast<size_t>(WavePattern::KIND_COUNT));
}

// The templates are the one source of what an enemy acts on: the table names the kinds and carries none
// of the values the templates set.
TEST_F(Enemies, TheEnemyTableHoldsNoValueTheTemplatesSet) {
  const CsvTable table = CsvTable::Load("EnemyInfo");
  std::vector<std::string> header;
  for (const auto& column : table.grid()) header.push_back(column[0].value_or(""));  // grid is [column][row]
  for (const char* tuning : {"attackRange", "speed", "coinDropProbability", "heroDeadAnimationName"})
    EXPECT_EQ(std::find(header.begin(), header.end(), tuning), header.end()) << tuning;
  // Proves the header was really read; an empty one would pass every absence check above.
  EXPECT_NE(std::find(header.begin(), header.end(), "kind"), header.end());
}

TEST_F(Enemies, ExtensionsSetOneCoordinateAndClearChildren) {
  engine::GameObject& list = engine::Scene::Active().Create("list");
  list.transform().SetPosition({1, 2, 3});
  Extensions::SetX(list.transform(), 5);
  Extensions::SetY(list.transform(), 6);
  Extensions::SetZ(list.transform(), 7);
  EXPECT_EQ(list.transform().position(), engine::Vector3(5, 6, 7));
  engine::Ref<engine::GameObject> cell = &engine::Scene::Active().Create("cell", &list.transform());
  Extensions::DestroyChildren(list.transform());
  // The child leaves the list at once, while the object itself is checked as gone only after the
  // next frame.
  EXPECT_EQ(list.transform().childCount(), 0);
  Frames(1);
  EXPECT_FALSE(cell);
  EXPECT_EQ(Extensions::Clamp(-1, 0, 3), 0);
  EXPECT_EQ(Extensions::Clamp(4, 0, 3), 3);
  EXPECT_EQ(Extensions::Clamp(2, 0, 3), 2);
}

}  // namespace
}  // namespace battle_test
