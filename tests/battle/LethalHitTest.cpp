// What the battle keeps of the hit that ends a run, and the recap the mission screen makes of it: every
// enemy kind spawned by the emitter, its own attack (arrows for the archer, bombs for the bomber), from
// the side it came from, in both languages.
#include "BattleFixture.h"

#include <set>

#include "platform/services/Localization.h"
#include "screens/MissionPanel.h"

namespace battle_test {
namespace {

class LethalHit : public BattleFixture {
 protected:
  void SetUp() override {
    BattleFixture::SetUp();
    MakeBattle();
  }
  void TearDown() override {
    engine::Localization::SetCurrentLanguage("en");
    BattleFixture::TearDown();
  }
};

TEST_F(LethalHit, EveryKindThatKillsTheHeroIsRecappedWithItsSide) {
  const struct {
    int id;
    const char* kind;
  } kinds[] = {{0, "soldier"}, {1, "archer"}, {2, "bomber"}, {3, "mole"}, {4, "eagle"}, {5, "miner"}};
  std::set<std::string> sides;
  for (const auto& k : kinds) {
    GameCenter::Instance().wavePattern =
        nlohmann::json::parse(R"([[[{"count": 1, "id": )" + std::to_string(k.id) + R"(, "term": 0.5}]]])");
    game_->Restart();
    EXPECT_TRUE(hero_->lethalHit.log.empty()) << k.kind << ": a new run has no lethal hit";
    EXPECT_EQ(MissionPanel::RecapKey(hero_->lethalHit), "") << k.kind;
    hero_->SetLife(1);
    TraceLines().clear();
    for (int i = 0; i < 60 * 30 && hero_->status != Hero::DEAD; ++i) Frames(1);
    ASSERT_EQ(hero_->status, Hero::DEAD) << k.kind;
    const auto spawns = Events("spawn");
    ASSERT_FALSE(spawns.empty()) << k.kind;
    EXPECT_EQ(spawns[0]["kind"], k.id);
    // The record is the game-over detail: the attacker's spawn trace, and its side.
    EXPECT_EQ(hero_->lethalHit.log, spawns[0]["trace"]) << k.kind;
    EXPECT_EQ(Events("hero_hit").back()["attacker"], spawns[0]["trace"]) << k.kind;
    const std::string side = spawns[0]["side"];
    sides.insert(side);
    const std::string key = MissionPanel::RecapKey(hero_->lethalHit);
    EXPECT_EQ(key, "recap_" + std::string(k.kind) + "_" + side) << k.kind;
    for (const char* language : {"en", "ko"}) {
      engine::Localization::SetCurrentLanguage(language);
      EXPECT_NE(engine::Localization::Text(key), key) << key << " in " << language;
    }
    engine::Localization::SetCurrentLanguage("en");
    GameSeconds(0.6);  // the game over, with its retry offer
  }
  EXPECT_EQ(sides.size(), 2u) << "the draws met both sides";
  EXPECT_EQ(engine::Localization::Text("recap_archer_left"), "An archer's arrow from the left");
}

// Only the lethal hit is kept: a hit the hero survives leaves nothing, and an attacker without an enemy
// kind (an enemy the emitter did not make) gives no recap at all. The kind is the attacker's own value,
// never read back out of its spawn trace.
TEST_F(LethalHit, OnlyAKnownLethalHitMakesARecap) {
  game_->StartGame();
  hero_->OnDead("cha_deadBySoldier", true, "0,0,0,0,type=1", 1);
  EXPECT_GT(hero_->Life(), 0);
  EXPECT_TRUE(hero_->lethalHit.log.empty());
  hero_->OnInvincibilityAnimationEnd();

  const struct {
    const char* log;
    int kind;
    bool bLeft;
    const char* key;
  } cases[] = {
      {"0,0,0,0,type=1", 1, true, "recap_archer_left"}, {"3,1,2,0,type=5", 5, false, "recap_miner_right"},
      {"", 4, true, "recap_eagle_left"},                {"test,2", 0, false, "recap_soldier_right"},
      {"0,0,0,0,type=1", -1, true, ""},                 {"", -1, true, ""},
      {"0,0,0,0,type=5", 6, true, ""},
  };
  for (const auto& c : cases) {
    Hero::LethalHit hit;
    hit.log = c.log;
    hit.kind = c.kind;
    hit.bLeft = c.bLeft;
    EXPECT_EQ(MissionPanel::RecapKey(hit), c.key) << c.log << " kind " << c.kind;
  }
}

}  // namespace
}  // namespace battle_test
