// The seven costume skills, each fired the way the skill button fires it (GameController::SetRageMode)
// and checked against its row in Schedules(): when each skill_hit comes and to which side, the
// emitDelay it leaves, the hero after OnEndRageAttack (time scale, facing), Jango's turning, the enemies
// and arrows a hit takes, and a Restart while a skill is playing.
#include <functional>
#include <set>

#include "SkillCostumeFixture.h"
#include "costumes/CopSpecialSkill.h"
#include "costumes/HulpSpecialSkill.h"
#include "costumes/JangoSpecialSkill.h"
#include "costumes/MonkSpecialSkill.h"
#include "costumes/PowerrangerSpecialSkill.h"
#include "costumes/SamuraiSpecialSkill.h"
#include "costumes/WrestlerSpecialSkill.h"
#include "platform/store/Resources.h"
#include "scenes/CostumeSkills.h"

namespace battle_test {
namespace {

using DIR = GameController::DIRECTION;
constexpr float kUnset = 99.0f;  // emitDelay before the skill writes it

// One game-time frame at the skill's time scale: a wait can end up to this much late.
constexpr double kFrame = Hero::SKILL_TIME_SCALE / 60.0 + 1e-4;

struct Hit {
  int at;      // in units of 1/denominator s from the start
  DIR direction;
  int waits;   // waits since the start: how many frames late it may come
};

struct SkillSchedule {
  int costumeId;
  const char* skill;
  std::function<SpecialSkill&(engine::GameObject&)> add;
  int denominator;
  std::vector<Hit> hits;
  float pause;
  int end;  // OnEndRageAttack
  int waits;
};

template <class S>
std::function<SpecialSkill&(engine::GameObject&)> Adds() {
  return [](engine::GameObject& avator) -> SpecialSkill& { return avator.AddComponent<S>(); };
}

const std::vector<SkillSchedule>& Schedules() {
  using G = GameController;
  static const std::vector<SkillSchedule> cases = {
      {10016, "CopSpecialSkill", Adds<CopSpecialSkill>(), 60, {{28, G::BOTH, 1}, {56, G::BOTH, 2}}, 2.5f, 108, 3},
      {10035, "HulpSpecialSkill", Adds<HulpSpecialSkill>(), 70, {{93, G::BOTH, 1}}, 2.5f, 153, 2},
      {10026, "JangoSpecialSkill", Adds<JangoSpecialSkill>(), 60,
       {{38, G::LEFT, 2}, {48, G::RIGHT, 3}, {57, G::LEFT, 4}, {66, G::RIGHT, 5}, {75, G::LEFT, 6}, {84, G::RIGHT, 7}},
       1.5f, 114, 8},
      {10029, "MonkSpecialSkill", Adds<MonkSpecialSkill>(), 60,
       {{30, G::RIGHT, 1}, {55, G::LEFT, 2}, {75, G::RIGHT, 3}, {108, G::LEFT, 4}}, 2.5f, 195, 5},
      {10031, "PowerrangerSpecialSkill", Adds<PowerrangerSpecialSkill>(), 60,
       {{55, G::BOTH, 1}, {85, G::BOTH, 2}, {115, G::BOTH, 3}}, 1.5f, 150, 4},
      {10033, "SamuraiSpecialSkill", Adds<SamuraiSpecialSkill>(), 60,
       {{67, G::BOTH, 1}, {85, G::BOTH, 2}, {100, G::BOTH, 3}, {110, G::BOTH, 4}, {135, G::BOTH, 5}}, 2.5f, 185, 6},
      {10021, "WrestlerSpecialSkill", Adds<WrestlerSpecialSkill>(), 60,
       {{50, G::LEFT, 1}, {75, G::BOTH, 2}, {95, G::RIGHT, 3}}, 2.5f, 135, 4},
  };
  return cases;
}

const char* DirectionName(DIR d) { return d == GameController::LEFT ? "left" : d == GameController::RIGHT ? "right" : "both"; }

class SpecialSkillFixture : public SkillCostumeFixture {
 protected:
  void SetUp() override {
    SkillCostumeFixture::SetUp();
    emitter_->emitDelay = kUnset;
  }
  SpecialSkill& Wear(const SkillSchedule& schedule) { return schedule.add(*hero_->avator); }
  // What the skill button calls.
  double Fire() {
    game_->SetRageMode();
    return engine::Time::timeAsDouble();
  }
  // Frames until the hero leaves RAGING (or a bound is passed), calling each() after every frame.
  void RunSkill(const std::function<void()>& each = {}) {
    for (int i = 0; i < 600 && hero_->status == Hero::RAGING; ++i) {
      Frames(1);
      if (each) each();
    }
  }
};

TEST_F(SpecialSkillFixture, EachSkillHitsItsSidesOnScheduleAndEndsTheRageAttack) {
  for (const SkillSchedule& schedule : Schedules()) {
    SCOPED_TRACE(schedule.skill);
    TearDown();
    SetUp();
    SpecialSkill& skill = Wear(schedule);
    hero_->bLeftDirection = true;
    emitter_->bLeft = false;
    const double start = Fire();
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), Hero::SKILL_TIME_SCALE);
    EXPECT_EQ(hero_->status, Hero::RAGING);
    EXPECT_EQ(hero_->animator->currentStateName(), "cha_rageSkill");
    EXPECT_TRUE(skill.IsRunning());

    // The pause is set once, right after the last hit.
    size_t hitsSeen = 0;
    RunSkill([&] {
      const size_t hits = Events("skill_hit").size();
      if (hits < schedule.hits.size()) {
        EXPECT_FLOAT_EQ(emitter_->emitDelay, kUnset) << "before hit " << hits + 1;
      } else if (hitsSeen < hits) {
        EXPECT_FLOAT_EQ(emitter_->emitDelay, schedule.pause);
      }
      hitsSeen = hits;
    });

    const auto hits = Events("skill_hit");
    ASSERT_EQ(hits.size(), schedule.hits.size());
    for (size_t i = 0; i < hits.size(); ++i) {
      const Hit& want = schedule.hits[i];
      const double expected = static_cast<double>(want.at) / schedule.denominator;
      const double at = hits[i]["t"].get<double>() - start;
      EXPECT_GE(at, expected - 1e-3) << "hit " << i + 1;
      EXPECT_LE(at, expected + want.waits * kFrame) << "hit " << i + 1;
      EXPECT_EQ(hits[i]["direction"], DirectionName(want.direction)) << "hit " << i + 1;
      EXPECT_EQ(hits[i]["skill"], schedule.skill);
    }
    const auto end = Events("skill_end");
    ASSERT_EQ(end.size(), 1u);
    const double endAt = end[0]["t"].get<double>() - start;
    const double expectedEnd = static_cast<double>(schedule.end) / schedule.denominator;
    EXPECT_GE(endAt, expectedEnd - 1e-3);
    EXPECT_LE(endAt, expectedEnd + schedule.waits * kFrame);

    EXPECT_EQ(hero_->status, Hero::IDLE);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), Hero::BATTLE_TIME_SCALE);
    EXPECT_FALSE(hero_->bLeftDirection) << "turns to the emitter's next side";
    EXPECT_FALSE(game_->rageEffectObject->activeSelf());
    EXPECT_FALSE(skill.IsRunning());
    EXPECT_FALSE(hero_->IsFacingLeft());
  }
}

// Jango pressed while the hero looks left still opens looking right; every shot then leaves it looking
// at the side that shot cleared, starting with the left.
TEST_F(SpecialSkillFixture, JangoFacesTheSideItHasJustCleared) {
  Wear(Schedules()[2]);
  hero_->avator->transform().SetLocalRotation(engine::Quaternion::Euler(0, 180, 0));
  ASSERT_TRUE(hero_->IsFacingLeft());
  Fire();
  EXPECT_FALSE(hero_->IsFacingLeft());
  std::vector<bool> facingAfterHit;
  size_t seen = 0;
  RunSkill([&] {
    const auto hits = Events("skill_hit");
    if (hits.size() > seen) {
      seen = hits.size();
      facingAfterHit.push_back(hero_->IsFacingLeft());
      EXPECT_EQ(hits.back()["direction"] == "left", hero_->IsFacingLeft()) << "after hit " << seen;
    }
  });
  EXPECT_EQ(facingAfterHit, (std::vector<bool>{true, false, true, false, true, false}));
  EXPECT_FALSE(hero_->IsFacingLeft());
}

// Wrestler's left slam: enemies on the left die, the right one lives, all arrows go, the camera shakes;
// the kills count for the score but not for the rage gauge.
TEST_F(SpecialSkillFixture, OneSidedHitsKillTheirSideAndRemoveEveryArrow) {
  Wear(Schedules()[6]);  // Wrestler: left, both, right
  AIBase& left = Enemy(0, -3.0f);
  AIBase& right = Enemy(0, 3.0f);
  for (float x : {-2.0f, 2.0f}) engine::Instantiate("test_arrow").transform().SetPosition({x, 1.0f, 0});
  ASSERT_EQ(Count(Tags::ARROW), 2);
  const float rage = game_->RageScore();
  Fire();
  for (int i = 0; i < 200 && Events("skill_hit").empty(); ++i) Frames(1);
  ASSERT_EQ(Events("skill_hit").size(), 1u);
  EXPECT_TRUE(left.bDie);
  EXPECT_FALSE(right.bDie);
  EXPECT_EQ(Count(Tags::ARROW), 0);
  EXPECT_EQ(Events("skill_hit")[0]["kills"], 1);
  EXPECT_EQ(game_->Score(), 1);

  // An enemy that arrives on the left before the slam dies at it, with the right one.
  AIBase& late = Enemy(0, -3.5f);
  for (int i = 0; i < 200 && Events("skill_hit").size() < 2; ++i) Frames(1);
  EXPECT_TRUE(late.bDie);
  EXPECT_TRUE(right.bDie);
  EXPECT_EQ(Events("skill_hit")[1]["kills"], 2);
  RunSkill();
  // A hit with nobody on its side still happened.
  EXPECT_EQ(Events("skill_hit")[2]["kills"], 0);
  EXPECT_EQ(game_->Score(), 3);
  EXPECT_FLOAT_EQ(game_->RageScore(), rage) << "kills by the skill add no rage";
}

// Restart pressed on the pause panel mid-skill: the next run sees no skill_hit or skill_end from it.
TEST_F(SpecialSkillFixture, ARestartDuringTheSkillStopsItsRoutineAndEffect) {
  SpecialSkill& skill = Wear(Schedules()[0]);
  engine::GameObject& effect = engine::Scene::Active().Create("skillEffect", &hero_->avator->transform());
  skill.effectObject = &effect;
  Fire();
  GameSeconds(0.1);
  effect.SetActive(true);  // as the skill's state shows it
  game_->Restart();
  EXPECT_FALSE(skill.IsRunning());
  EXPECT_FALSE(effect.activeSelf());
  EXPECT_FALSE(game_->rageEffectObject->activeSelf());
  AIBase& enemy = Enemy(0, -3.0f);
  GameSeconds(2.5);
  EXPECT_TRUE(Events("skill_hit").empty());
  EXPECT_TRUE(Events("skill_end").empty());
  EXPECT_FALSE(enemy.bDie);
  EXPECT_EQ(hero_->status, Hero::IDLE);
}

// For every bSpecial row of CostumeInfo: AddCostumeSkill puts a skill on the costume's object, and the
// costume's controller makes "cha_rageSkill" as long as that skill, without the OnRageAttackHitPoint or
// OnEndRageAttack events the plain rage clip uses (the skill calls those itself), with skillEffect on at
// each hit; every other state is copied from the "hero_avatar" controller.
TEST(CostumeSkillStates, EachBSpecialCostumeCarriesItsSkillWithAStateThatLastsIt) {
  testsupport::ResetProcessState();
  engine::Application::SetDataPath(std::string(ZORBLAST_BINARY_DIR) + "/bin/data");
  std::set<int> special, covered;
  for (const CostumeInfo& info : CostumeInfoParser::Instance().infoList)
    if (info.bSpecial) special.insert(info.id);
  const auto text = [](const std::string& controller) {
    const auto t = engine::Resources::LoadText(controller + ".anim");
    EXPECT_TRUE(t) << controller;
    return nlohmann::json::parse(t.value_or("{}"));
  };
  nlohmann::json shared = text("hero_avatar");
  shared["states"].erase("cha_rageSkill");
  for (const SkillSchedule& schedule : Schedules()) {
    SCOPED_TRACE(schedule.skill);
    covered.insert(schedule.costumeId);
    engine::GameObject& avator = engine::Scene::Active().Create("avator");
    scenes::AddCostumeSkill(avator, schedule.costumeId);
    const SpecialSkill* skill = avator.GetComponent<SpecialSkill>();
    ASSERT_TRUE(skill);
    EXPECT_EQ(skill->Name(), schedule.skill);
    ASSERT_TRUE(skill->effectObject);

    nlohmann::json controller = text(scenes::AvatarController(schedule.costumeId));
    ASSERT_NE(scenes::AvatarController(schedule.costumeId), "hero_avatar");
    const nlohmann::json state = controller["states"]["cha_rageSkill"];
    EXPECT_NEAR(state["length"].get<double>(), static_cast<double>(schedule.end) / schedule.denominator, 1e-3);
    for (const auto& event : state.value("events", nlohmann::json::array()))
      EXPECT_TRUE(event["name"] != "OnRageAttackHitPoint" && event["name"] != "OnEndRageAttack") << event;
    std::vector<double> shown;
    for (const auto& track : state["tracks"])
      if (track["path"] == "skillEffect" && track["property"] == "active")
        for (const auto& key : track["keys"])
          if (key["value"] == true) shown.push_back(key["time"].get<double>());
    ASSERT_EQ(shown.size(), schedule.hits.size());
    for (size_t i = 0; i < shown.size(); ++i)
      EXPECT_NEAR(shown[i], static_cast<double>(schedule.hits[i].at) / schedule.denominator, 1e-3) << "hit " << i + 1;
    controller["states"].erase("cha_rageSkill");
    EXPECT_EQ(controller, shared) << "every other state as in hero_avatar";
  }
  EXPECT_EQ(covered, special);
  EXPECT_EQ(scenes::AvatarController(GameProperty::DEFAULT_COSTUME_ID), "hero_avatar");
  testsupport::ResetProcessState();
}

}  // namespace
}  // namespace battle_test
