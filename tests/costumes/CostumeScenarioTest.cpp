// The shop and a costume skill in the real game, headless, driven by an input script through the
// buttons' names: unlock, buy the special costume, try on, leave, and fire its skill in a run.
#include <fstream>

#include "ProfileFixture.h"
#include "data/GameProperty.h"
#include "support/RunBinary.h"

namespace zorblast_test {
namespace {

// Runs the game binary as a separate process and judges it from outside. The test prepares the
// profile and an input script in the fixture's data directory and starts the game on that
// directory. It then reads back two results: the trace, for the order and prices of what happened,
// and the dumped state, for what remained at the end.
class CostumeScenario : public ProfileFixture {};

TEST_F(CostumeScenario, UnlockBuyWearAndFireTheSpecialCostumesSkill) {
  // 300 for the random unlock and 5000 for the special costume: 5300 - 300 - 5000 gives the
  // balance of 0 checked below.
  Kelvaran::GameProperty::Instance().SetRubi(5300);
  // The game uses the same data directory from its own process, so this process closes its store
  // first.
  engine::PlayerPrefs::Close();
  const std::string script = dataDir_ + "/shop.txt";
  // The unnamed stream closes at the end of this statement, so the script is complete on disk
  // before the game reads it.
  std::ofstream(script) << R"(0.5  wait TapToStartButton
1.0  button TapToStartButton
1.5  wait ShopButton
2.0  button ShopButton
2.8  button LowTabButton
3.2  button UnlockButton
3.8  button MediumTabButton
4.2  button SpecialTabButton
4.6  button SpecialBuyButton
5.0  button LowTabButton
5.4  button CostumeCell_10000
5.8  button SpecialTabButton
6.2  button SpecialCostumeCell
6.6  button CostumeCloseButton
7.0  wait StartButton
7.5  button StartButton
7.6  wait TutorialNextButton
8.0  button TutorialNextButton
8.5  button TutorialNextButton
9.0  button TutorialNextButton
10.0 button SkillButton
14.0 quit
)";
  const std::string trace = dataDir_ + "/trace.jsonl", dump = dataDir_ + "/state.json";
  const auto r = testsupport::RunBinary("zorblast-game", "--headless --server none --seed 3 --data-dir " + dataDir_ +
                                                             " --script " + script + " --trace " + trace +
                                                             " --dump-state " + dump);
  ASSERT_EQ(r.code, 0) << r.output;
  std::vector<nlohmann::json> costumes, hits, rubies;
  bool specialStart = false, ended = false;
  for (const auto& e : testsupport::ReadTrace(trace)) {
    const std::string ev = e["event"];
    // Each scripted press must have landed; otherwise the later counts would fail without telling
    // which step was missed.
    if (ev == "script_button") {
      EXPECT_TRUE(e["pressed"].get<bool>()) << e;
    }
    if (ev == "costume") costumes.push_back(e);
    if (ev == "skill_hit") hits.push_back(e);
    if (ev == "rubi") rubies.push_back(e);
    if (ev == "skill_start") specialStart = e["special"].get<bool>();
    if (ev == "skill_end") ended = true;
  }
  ASSERT_EQ(costumes.size(), 4u);  // unlock, purchase, two try-ons
  EXPECT_EQ(costumes[0]["price"], 300);
  // Time and frame are copied from the event itself, so they compare equal and the check fixes the
  // other values and the exact set of keys.
  EXPECT_EQ(costumes[1], (nlohmann::json{{"event", "costume"}, {"worn", 10035}, {"opened", 10035}, {"price", 5000},
                                         {"t", costumes[1]["t"]}, {"rt", costumes[1]["rt"]}, {"frame", costumes[1]["frame"]}}));
  EXPECT_EQ(costumes[2]["worn"], 10000);
  EXPECT_EQ(costumes[3]["worn"], 10035);
  ASSERT_EQ(rubies.size(), 2u);
  EXPECT_EQ(rubies[0]["reason"], "costume_unlock");
  EXPECT_EQ(rubies[1]["reason"], "costume_special");
  EXPECT_EQ(rubies[1]["balance"], 0);
  EXPECT_TRUE(specialStart);
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0]["skill"], "HulpSpecialSkill");
  EXPECT_EQ(hits[0]["direction"], "both");
  EXPECT_TRUE(ended);

  const nlohmann::json state = nlohmann::json::parse(testsupport::Slurp(dump))["costumes"];
  EXPECT_EQ(state["worn"], 10035);
  EXPECT_EQ(state["stored"], 10035);
  ASSERT_EQ(state["open"].size(), 3u);
  EXPECT_EQ(state["open"][0], 10000);
  // The unlock is a random draw, so the expected id comes from the trace rather than from a
  // constant.
  EXPECT_EQ(state["open"][1], costumes[0]["opened"]);
  EXPECT_EQ(state["open"][2], 10035);
  EXPECT_EQ(state["usedSkills"], nlohmann::json::array({10035}));
}

}  // namespace
}  // namespace zorblast_test
