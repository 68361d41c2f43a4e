// The battle pacing of a served configuration, end to end: the real game, headless, fetches a document
// from a loopback server and plays; the spawn times in its trace show each of the three "emit_delays"
// in its own place, and the bomber's extra pause after a bomber group, at a group and at a level change.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/LoopbackServer.h"
#include "support/RunBinary.h"

namespace {
using nlohmann::json;
using testsupport::ReadTrace;
using testsupport::RunBinary;
using testsupport::TempDir;

// Pauses far from the defaults (0.8, 1.0, 0.1) and from one another, so that a value read from the
// wrong element, or a pause left out, moves a gap by far more than the frames it may be off.
constexpr double kBetweenGroups = 0.5;
constexpr double kBetweenLevels = 1.3;
constexpr double kBomber = 0.9;
constexpr double kTerm = 0.2;

// Ids 0 and 1 are plain enemies, 2 the bomber. One type per level and one enemy per group:
//   level 0: plain, bomber, plain   (group changes: after a plain one, after the bomber)
//   level 1: bomber                 (level change after a plain group, then after the bomber)
//   level 2: plain
json Pattern() {
  auto group = [](int id) { return json{{"count", 1}, {"id", id}, {"term", kTerm}}; };
  return json::array({json::array({json::array({group(0), group(2), group(0)})}),
                      json::array({json::array({group(2)})}), json::array({json::array({group(1)})})});
}

TEST(ServedPacing, EachEmitDelayAndTheBomberPauseShowInTheSpawnTimes) {
  testsupport::LoopbackServer loop;
  json config = {{"wave_pattern", Pattern()},
                 {"wave_version", 41},
                 {"rubi_drop_ratio", 15},
                 {"emit_delays", {kBetweenGroups, kBetweenLevels, kBomber}},
                 {"wave_delay_weight", 0.2},
                 {"interstitial_period", {3}},
                 {"interstitial_delay", {0.0, 1.0}}};
  loop.server().Get("/config", [body = config.dump()](const httplib::Request&, httplib::Response& r) {
    r.set_content(body, "application/json");
  });
  loop.Start();

  TempDir dir("served-pacing");
  const auto trace = dir.path() / "trace.jsonl";
  const auto r = RunBinary("zorblast-game", "--headless --ads-fill 0 --seed 5 --autoplay --runs 1 --bot-skill 1 "
                                            "--seconds 40 --server " + loop.base() + " --data-dir " +
                                                (dir.path() / "data").string() + " --trace " + trace.string());
  ASSERT_EQ(r.code, 0) << r.output;

  std::vector<json> spawns;
  for (const json& e : ReadTrace(trace)) {
    if (e["event"] == "config") {
      ASSERT_EQ(e["stopped_at"], nullptr) << e.dump();
    }
    if (e["event"] == "spawn") spawns.push_back(e);
  }
  ASSERT_GE(spawns.size(), 5u) << "the run ended before the pattern's first cycle";
  const std::vector<std::string> places = {"0,0,0,0,type=0", "0,0,1,0,type=2", "0,0,2,0,type=0", "1,0,0,0,type=2",
                                           "2,0,0,0,type=1"};
  for (size_t i = 0; i < places.size(); ++i) ASSERT_EQ(spawns[i]["trace"], places[i]);

  // Between two spawns of a switch: the last enemy's spacing, the pause, then the next group's term.
  struct Gap {
    const char* what;
    double pause;
  };
  const std::vector<Gap> gaps = {{"group change after a plain group", kBetweenGroups},
                                 {"group change after the bomber", kBetweenGroups + kBomber},
                                 {"level change after a plain group", kBetweenLevels},
                                 {"level change after the bomber", kBetweenLevels + kBomber}};
  // Game time at 1.3 in a run: a frame is 1.3 / 60 s. The emitter notices the end of the spacing, the
  // end of the pause and spawns, each on a frame boundary: never early, at most a few frames late.
  const double frame = 1.3 / 60;
  for (size_t i = 0; i < gaps.size(); ++i) {
    SCOPED_TRACE(gaps[i].what);
    const double gap = spawns[i + 1]["t"].get<double>() - spawns[i]["t"].get<double>();
    const double expected = kTerm + gaps[i].pause + kTerm;
    EXPECT_GE(gap, expected - 1e-4);
    EXPECT_LE(gap, expected + 4 * frame);
  }
}

}  // namespace
