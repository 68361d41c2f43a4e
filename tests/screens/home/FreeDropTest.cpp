// The home screen's free drop at the exact boundary of the ruby chance, on the real main scene: a draw in
// 0..999 below the chance drops a ruby, any other a coin.
#include "battle/GameCenter.h"
#include "screens/MainPanel.h"
#include "support/MainSceneFixture.h"
#include "support/SeededDraw.h"

namespace {
using namespace Kelvaran;

class FreeDrop : public testsupport::MainSceneFixture {
 protected:
  void TearDown() override {
    GameCenter::Instance().rubiDropProbability = chanceBefore_;
    MainSceneFixture::TearDown();
  }
  int chanceBefore_ = GameCenter::Instance().rubiDropProbability;
};

TEST_F(FreeDrop, ARubyDropsExactlyWhenTheDrawIsBelowTheChance) {
  struct Case {
    int draw;
    int chance;
    const char* kind;
  };
  const Case cases[] = {
      {14, 15, "ruby"},   {15, 15, "coin"},   {0, 1, "ruby"},      {0, 0, "coin"},
      {998, 999, "ruby"}, {999, 999, "coin"}, {999, 1000, "ruby"},
  };
  Start();
  MainPanel& home = *RuntimeGameobject::Instance().mainPanel;
  // The press stores the drops left before it draws; a stored value's check takes nothing of the game's
  // generator.
  const uint64_t seed = testsupport::SeedDrawing(500, 1000);
  engine::Random::InitState(seed);
  GameProperty::Instance().SetConnectRewardCount(GameProperty::Instance().GetConnectRewardCount());
  ASSERT_EQ(engine::Random::Range(0, 1000), 500) << "the store of the count takes draws of the game's generator";
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "draw " << c.draw << ", chance " << c.chance);
    GameCenter::Instance().rubiDropProbability = c.chance;
    ForgetTrace();
    engine::Random::InitState(testsupport::SeedDrawing(c.draw, 1000));
    home.RewardButtonAction();
    const auto drops = Events("drop");
    ASSERT_EQ(drops.size(), 1u);
    EXPECT_EQ(drops[0]["kind"], c.kind);
  }
}

}  // namespace
