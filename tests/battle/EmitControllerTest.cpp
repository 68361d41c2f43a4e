// The wave emitter's timeline: the start after a restart, spacing inside groups, group and level
// pauses, the bomber pause, the cycle ramp, the extras, and where and how each enemy is spawned.
#include "BattleFixture.h"

namespace battle_test {
namespace {

constexpr double kFrame = 1.0 / 60;

class Emitter : public BattleFixture {
 protected:
  // Runs a restart with this pattern and returns the game time of each spawn after it.
  std::vector<double> SpawnTimes(const char* pattern, int spawns, double limit = 60) {
    GameCenter::Instance().wavePattern = nlohmann::json::parse(pattern);
    if (!game_) MakeBattle();
    TraceLines().clear();
    game_->Restart();
    const double start = engine::Time::timeAsDouble();
    while (static_cast<int>(Events("spawn").size()) < spawns && engine::Time::timeAsDouble() - start < limit) {
      Frames(1);
      game_->DestroyAllEnemy();  // keep the arena empty so that nobody hurts the hero
    }
    std::vector<double> times;
    for (const auto& spawn : Events("spawn")) times.push_back(spawn["t"].get<double>() - start);
    return times;
  }
  static std::vector<double> Gaps(const std::vector<double>& times) {
    std::vector<double> gaps;
    for (size_t i = 1; i < times.size(); ++i) gaps.push_back(times[i] - times[i - 1]);
    return gaps;
  }
};

// The class's own defaults, the values in force when the configuration never arrives.
TEST(GameCenterDefaults, AFreshInstanceHoldsTheDefaultTunables) {
  const GameCenter fresh;
  EXPECT_FLOAT_EQ(fresh.waveDelayWeight, 0.2f);
  EXPECT_EQ(fresh.gameCount, 0);
  EXPECT_EQ(fresh.totalGameCount, 0);
  EXPECT_EQ(fresh.rubiDropProbability, 15);
  EXPECT_FLOAT_EQ(fresh.delayChangeSubType, 0.8f);
  EXPECT_FLOAT_EQ(fresh.delayChangeLV, 1.0f);
  EXPECT_FLOAT_EQ(fresh.delayBomber, 0.1f);
  EXPECT_FALSE(fresh.bShowFirstInterstitial);
  EXPECT_FLOAT_EQ(fresh.rageScore, 0);
}

TEST_F(Emitter, TheFirstEnemyComesTwoPointFourSecondsAfterARestart) {
  const auto times = SpawnTimes(R"([[[{"count": 3, "id": 0, "term": 1.0}]]])", 2);
  ASSERT_EQ(times.size(), 2u);
  EXPECT_NEAR(times[0], 2.4, 2 * kFrame);
  EXPECT_NEAR(times[1] - times[0], 1.0, 2 * kFrame);  // the group's term
}

TEST_F(Emitter, GroupsAndLevelsPauseWithTheirDelaysAndTheNewTerm) {
  // Level 0: two soldiers 0.5 apart, then one archer after pre_delay 0.2; level 1: one bomber after
  // pre_delay 0.1 and the previous group's post_delay 0.3.
  const auto gaps = Gaps(SpawnTimes(R"([
    [[{"count": 2, "id": 0, "term": 0.5}, {"count": 1, "id": 1, "term": 0.3, "pre_delay": 0.2, "post_delay": 0.3}]],
    [[{"count": 1, "id": 2, "term": 0.25, "pre_delay": 0.1}]]
  ])", 4));
  ASSERT_EQ(gaps.size(), 3u);
  EXPECT_NEAR(gaps[0], 0.5, 2 * kFrame);
  // One more spacing ends the group, then ((pre + 0.8) + post) + term, and the first spawn a frame later.
  EXPECT_NEAR(gaps[1], 0.5 + (0.2 + 0.8 + 0.0) + 0.3 + kFrame, 2 * kFrame);
  EXPECT_NEAR(gaps[2], 0.3 + (0.1 + 1.0 + 0.3) + 0.25 + kFrame, 2 * kFrame);
}

TEST_F(Emitter, TheBomberPauseAppliesOnlyWhenTheWalkGoesOnWithinTheCycle) {
  // Gap from the second spawn to the third: a group switch after a bomber or a soldier (first two
  // cases), or a cycle switch after a bomber or a soldier (last two).
  const char* patterns[] = {
      R"([[[{"count": 1, "id": 0, "term": 0.25}, {"count": 1, "id": 2, "term": 0.25}, {"count": 1, "id": 0, "term": 0.25}]]])",
      R"([[[{"count": 1, "id": 0, "term": 0.25}, {"count": 1, "id": 0, "term": 0.25}, {"count": 1, "id": 0, "term": 0.25}]]])",
      R"([[[{"count": 1, "id": 0, "term": 0.25}, {"count": 1, "id": 2, "term": 0.25}]]])",
      R"([[[{"count": 1, "id": 2, "term": 0.25}, {"count": 1, "id": 0, "term": 0.25}]]])",
  };
  double gap[4];
  for (int i = 0; i < 4; ++i) {
    const auto gaps = Gaps(SpawnTimes(patterns[i], 3));
    ASSERT_EQ(gaps.size(), 2u) << i;
    gap[i] = gaps[1];
  }
  EXPECT_NEAR(gap[0] - gap[1], 0.1, 1.5 * kFrame);
  EXPECT_NEAR(gap[2], gap[3], 1.5 * kFrame);
  // The cycle keeps the last term; each of its three waits ends on a whole frame.
  EXPECT_NEAR(gap[2], 0.25 + 2.0 + 0.25 * 0.8, 4 * kFrame);
}

TEST_F(Emitter, EachCycleShortensTheSpacingDownToAFloor) {
  GameCenter::Instance().wavePattern = nlohmann::json::parse(R"([[[{"count": 2, "id": 0, "term": 1.0}]]])");
  MakeBattle();
  game_->Restart();
  std::vector<float> weights;
  std::vector<double> inGroupGaps;
  double lastSpawn = 0;
  int spawns = 0;
  while (spawns < 10) {
    Frames(1);
    game_->DestroyAllEnemy();
    const int now = static_cast<int>(Events("spawn").size());
    if (now == spawns) continue;
    spawns = now;
    const double t = Events("spawn").back()["t"].get<double>();
    if (spawns % 2 == 1) {
      weights.push_back(emitter_->weightDelay);
    } else {
      inGroupGaps.push_back(t - lastSpawn);
    }
    lastSpawn = t;
  }
  const float expected[] = {1.0f, 0.8f, 0.6f, 0.4f, 0.4f};
  ASSERT_EQ(weights.size(), 5u);
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_NEAR(weights[i], expected[i], 1e-5) << "cycle " << i;
    EXPECT_NEAR(inGroupGaps[i], 1.0 * expected[i], 2 * kFrame) << "cycle " << i;
  }
}

TEST_F(Emitter, ExtrasAreDrawnOnlyAtASwitchToALargeGroupAndKeptAfterIt) {
  // A (5) starts the run without extras; the switch to B (5) draws them and C and D keep them.
  const char* pattern = R"([[[{"count": 5, "id": 0, "term": 0.02}, {"count": 5, "id": 0, "term": 0.02},
                              {"count": 1, "id": 0, "term": 0.02}, {"count": 1, "id": 0, "term": 0.02}]]])";
  bool sawExtras = false;
  for (uint64_t seed = 1; seed <= 8; ++seed) {
    engine::Random::InitState(seed);
    const size_t total = SpawnTimes(pattern, 40, 12).size();
    ASSERT_GE(total, 16u);
    int perSubtype[4] = {0, 0, 0, 0};
    for (const auto& spawn : Events("spawn")) {
      const std::string trace = spawn["trace"];
      if (trace.rfind("0,0,", 0) != 0) continue;
      if (perSubtype[3] > 0 && trace[4] == '0') break;  // the next cycle has begun
      ++perSubtype[trace[4] - '0'];
    }
    const int extras = perSubtype[1] - 5;
    EXPECT_EQ(perSubtype[0], 5) << seed;
    EXPECT_GE(extras, 0) << seed;
    EXPECT_LE(extras, 2) << seed;
    EXPECT_EQ(perSubtype[2], 1 + extras) << seed;
    EXPECT_EQ(perSubtype[3], 1 + extras) << seed;
    sawExtras |= extras > 0;
    game_->DestroyAllEnemy();
    Frames(1);
  }
  EXPECT_TRUE(sawExtras);
}

TEST_F(Emitter, TheFirstGroupOfARunGetsNoExtras) {
  const char* pattern = R"([[[{"count": 6, "id": 0, "term": 0.05}, {"count": 1, "id": 5, "term": 0.05}]]])";
  for (uint64_t seed = 1; seed <= 4; ++seed) {
    engine::Random::InitState(seed);
    SpawnTimes(pattern, 7, 10);
    const auto spawns = Events("spawn");
    ASSERT_GE(spawns.size(), 7u);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(spawns[static_cast<size_t>(i)]["kind"], 0) << seed;
    EXPECT_EQ(spawns[6]["kind"], 5) << seed;
  }
}

TEST_F(Emitter, SpawnsCarryTheirTraceSideAndSpawnPoint) {
  GameCenter::Instance().wavePattern = nlohmann::json::parse(R"([
    [[{"count": 1, "id": 0, "term": 0.1}]],
    [[{"count": 1, "id": 0, "term": 0.1}]],
    [[{"count": 1, "id": 0, "term": 0.1}], [{"count": 9, "id": 4, "term": 0.1}]]
  ])");
  MakeBattle();
  emitter_->gameObject().SetActive(true);
  emitter_->Reset();
  emitter_->waveLv = 2;
  emitter_->waveType = 1;
  emitter_->enemyCount = 3;
  emitter_->elapseTime = 1;
  const bool left = emitter_->bLeft;
  Frames(1);
  const auto spawns = Events("spawn");
  ASSERT_EQ(spawns.size(), 1u);
  EXPECT_EQ(spawns[0]["trace"], "2,1,0,3,type=4");
  EXPECT_EQ(spawns[0]["kind"], 4);
  EXPECT_EQ(spawns[0]["side"], left ? "left" : "right");
  EXPECT_EQ(spawns[0]["id"], 1);
  EXPECT_EQ(emitter_->enemyCount, 4);
  engine::GameObject* enemy = engine::GameObject::FindWithTag(Tags::ENEMY);
  ASSERT_NE(enemy, nullptr);
  AIBase* ai = enemy->GetComponentInChildren<AIBase>();
  EXPECT_EQ(ai->emitSequenceLog, "2,1,0,3,type=4");
  EXPECT_EQ(ai->left, left);
  EXPECT_EQ(ai->traceId, 1);
  // Eagles come from the eagle points; those from the right are mirrored.
  const auto& point = left ? emitter_->leftEaglePosition : emitter_->rightEaglePosition;
  EXPECT_EQ(enemy->transform().position(), point->transform().position());
  EXPECT_EQ(enemy->transform().rotation().y != 0, !left);
}

TEST_F(Emitter, EachIdUsesItsSpawnPointsAndSidesAreDrawnPerSpawn) {
  MakeBattle();
  struct Case {
    int id;
    float y;
  };
  const Case cases[] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 2.5f}, {5, -0.2f}};
  int lefts = 0, rights = 0;
  for (const Case& c : cases) {
    const std::string pattern = R"([[[{"count": 20, "id": )" + std::to_string(c.id) + R"(, "term": 0.05}]]])";
    SpawnTimes(pattern.c_str(), 0);
    for (int i = 0; i < 20; ++i) {
      const bool left = emitter_->bLeft;
      const size_t before = Events("spawn").size();
      while (Events("spawn").size() == before) Frames(1);
      engine::GameObject* enemy = engine::GameObject::FindWithTag(Tags::ENEMY);
      ASSERT_NE(enemy, nullptr);
      EXPECT_EQ(enemy->transform().position(), engine::Vector3(left ? -kSpawnX : kSpawnX, c.y, 0)) << c.id;
      (left ? lefts : rights) += 1;
      game_->DestroyAllEnemy();
      Frames(1);
    }
  }
  EXPECT_GT(lefts, 30);
  EXPECT_GT(rights, 30);
}

TEST_F(Emitter, GameOverStopsTheWalkAndASecondChanceContinuesIt) {
  GameCenter::Instance().wavePattern = nlohmann::json::parse(R"([[[{"count": 50, "id": 0, "term": 0.1}]]])");
  MakeBattle();
  game_->Restart();
  GameSeconds(3.0);
  game_->DestroyAllEnemy();
  game_->GameOver();
  const int spawned = emitter_->enemyCount;
  ASSERT_GT(spawned, 0);
  GameSeconds(1.0);
  EXPECT_EQ(emitter_->enemyCount, spawned);
  game_->Retry();
  GameSeconds(2.0 + 0.2);
  EXPECT_GT(emitter_->enemyCount, spawned);
  EXPECT_EQ(emitter_->waveLv, 0);
}

}  // namespace
}  // namespace battle_test
