// An enemy's coin drop at the exact boundary of its chance: the draw is an integer in 0..99 and a
// probability p drops a coin exactly when p is above it, so p percent of the draws drop.
#include "BattleFixture.h"
#include "support/SeededDraw.h"

namespace battle_test {
namespace {

class DropChance : public BattleFixture {
 protected:
  void SetUp() override {
    BattleFixture::SetUp();
    MakeBattle();
  }
};

TEST_F(DropChance, ACoinDropsExactlyWhenTheChanceIsAboveTheDraw) {
  struct Case {
    int draw;
    float probability;
    bool drops;
  };
  const Case cases[] = {
      {0, 0, false},  {0, 1, true},     {14, 14, false}, {14, 15, true},
      {49, 49, false}, {49, 50, true}, {99, 99, false}, {99, 100, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "draw " << c.draw << ", chance " << c.probability);
    AIBase& enemy = Enemy(0, -3.0f);
    enemy.coinDropProbability = c.probability;
    TraceLines().clear();
    engine::Random::InitState(testsupport::SeedDrawing(c.draw, 100));
    enemy.OnDead();
    ASSERT_EQ(Events("kill").size(), 1u);
    EXPECT_EQ(Events("drop").size(), c.drops ? 1u : 0u);
  }
}

}  // namespace
}  // namespace battle_test
