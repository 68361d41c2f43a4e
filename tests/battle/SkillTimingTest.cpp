// Each costume skill's timeline step by step: the game time from the firing to the first hit, between
// consecutive hits and from the last hit to the hand-back is the sum of the waits between them, each
// wait ending at most one tick late. Measured per step, and in ticks of a tenth of a frame, a wait cut or
// lengthened by one sixtieth of a second shows even where the lateness of the earlier waits would hide
// it in the time since the start.
#include <functional>
#include <numeric>

#include "SkillCostumeFixture.h"
#include "costumes/CopSpecialSkill.h"
#include "costumes/HulpSpecialSkill.h"
#include "costumes/JangoSpecialSkill.h"
#include "costumes/MonkSpecialSkill.h"
#include "costumes/PowerrangerSpecialSkill.h"
#include "costumes/SamuraiSpecialSkill.h"
#include "costumes/WrestlerSpecialSkill.h"

namespace battle_test {
namespace {

// The waits before one hit (or, with no direction, before the end), in units of 1/denominator s.
struct Step {
  std::vector<int> waits;
  const char* direction;  // nullptr: the end
};

struct Timeline {
  const char* skill;
  std::function<void(engine::GameObject&)> add;
  int denominator;
  std::vector<Step> steps;
};

template <class S>
std::function<void(engine::GameObject&)> Adds() {
  return [](engine::GameObject& avatar) { avatar.AddComponent<S>(); };
}

constexpr const char* L = "left";
constexpr const char* R = "right";
constexpr const char* B = "both";
constexpr const char* END = nullptr;

const Timeline kTimelines[] = {
    {"CopSpecialSkill", Adds<CopSpecialSkill>(), 60, {{{28}, B}, {{28}, B}, {{52}, END}}},
    {"HulpSpecialSkill", Adds<HulpSpecialSkill>(), 70, {{{93}, B}, {{60}, END}}},
    {"JangoSpecialSkill", Adds<JangoSpecialSkill>(), 60,
     {{{5, 33}, L}, {{10}, R}, {{9}, L}, {{9}, R}, {{9}, L}, {{9}, R}, {{30}, END}}},
    {"MonkSpecialSkill", Adds<MonkSpecialSkill>(), 60, {{{30}, R}, {{25}, L}, {{20}, R}, {{33}, L}, {{87}, END}}},
    {"PowerrangerSpecialSkill", Adds<PowerrangerSpecialSkill>(), 60, {{{55}, B}, {{30}, B}, {{30}, B}, {{35}, END}}},
    {"SamuraiSpecialSkill", Adds<SamuraiSpecialSkill>(), 60,
     {{{67}, B}, {{18}, B}, {{15}, B}, {{10}, B}, {{25}, B}, {{50}, END}}},
    {"WrestlerSpecialSkill", Adds<WrestlerSpecialSkill>(), 60, {{{50}, L}, {{25}, B}, {{20}, R}, {{40}, END}}},
};

class SkillTiming : public SkillCostumeFixture {};

TEST_F(SkillTiming, EachStepComesWhenItsWaitsHaveRunAndNoTickLaterPerWait) {
  constexpr double kTick = 1.0 / 600;
  // One tick of game time at the skill's time scale.
  const double tick = Hero::SKILL_TIME_SCALE * kTick;
  for (const Timeline& timeline : kTimelines) {
    SCOPED_TRACE(timeline.skill);
    TearDown();
    SetUp();
    timeline.add(*hero_->avator);
    game_->SetRageMode();
    double last = engine::Time::timeAsDouble();
    for (int i = 0; i < 6000 && hero_->status == Hero::RAGING; ++i) engine::Engine::Tick(kTick);

    std::vector<nlohmann::json> steps = Events("skill_hit");
    const auto end = Events("skill_end");
    ASSERT_EQ(end.size(), 1u);
    steps.push_back(end[0]);
    ASSERT_EQ(steps.size(), timeline.steps.size());
    for (size_t i = 0; i < steps.size(); ++i) {
      const Step& want = timeline.steps[i];
      SCOPED_TRACE(testing::Message() << "step " << i + 1);
      const double waited = static_cast<double>(std::accumulate(want.waits.begin(), want.waits.end(), 0)) /
                            timeline.denominator;
      const double at = steps[i]["t"].get<double>();
      EXPECT_GE(at - last, waited - 1e-4);
      EXPECT_LE(at - last, waited + static_cast<double>(want.waits.size()) * tick + 1e-4);
      if (want.direction) {
        EXPECT_EQ(steps[i]["direction"], want.direction);
      }
      last = at;
    }
  }
}

}  // namespace
}  // namespace battle_test
