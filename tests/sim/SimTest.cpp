// The balance simulator: runs of synthetic patterns whose outcome is known, determinism whatever the
// number of workers or the runs played before, a pool that outlives crashing workers, and patterns the
// game would refuse.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/sim/SimReport.h"
#include "app/sim/SimRun.h"
#include "app/sim/Simulator.h"
#include "app/sim/WorkerPool.h"
#include "support/RunBinary.h"

namespace {
namespace fs = std::filesystem;
using nlohmann::json;

// Nothing but a first group of none, then a pause longer than the runs: no enemy ever comes.
const char* kEmptyArena = R"([[[{"count": 0, "id": 0, "term": 1.0},
                                {"count": 1, "id": 0, "term": 1.0, "pre_delay": 60.0}]]])";
// Two hundred miners in as many frames: no strike rate keeps up.
const char* kStampede = R"([[[{"count": 200, "id": 5, "term": 0.0}]]])";
// A few soldiers, then a long pause: short runs that still differ from seed to seed.
const char* kTrickle = R"([[[{"count": 3, "id": 0, "term": 0.9}, {"count": 2, "id": 5, "term": 0.6}],
                              [{"count": 4, "id": 1, "term": 0.8}]],
                             [[{"count": 6, "id": 5, "term": 0.3}]]])";

// Common options with a fixed seed, so a test plays the same runs every time. Careers are off
// here; a test that needs them sets them afterwards.
sim::SimOptions Options(int runs, std::vector<double> skills, int jobs, double cap) {
  sim::SimOptions o;
  o.runs = runs;
  o.skills = std::move(skills);
  o.jobs = jobs;
  o.seed = 7;
  o.capSeconds = cap;
  o.careers = 0;
  return o;
}

// The cap of 20 s ends each run long before the 60 s pause is over, so all three count as capped
// and survive exactly 20 s.
TEST(SimStudy, AnArenaThatStaysEmptyNeverKills) {
  const auto study = sim::RunStudy("empty", json::parse(kEmptyArena), Options(3, {0.3}, 2, 20));
  const json s = sim::Summarise(study)["skills"][0];
  EXPECT_EQ(s["failed"], 0) << s["failures"].dump();
  EXPECT_EQ(s["capped"], 3);
  EXPECT_EQ(s["deaths"], 0);
  EXPECT_DOUBLE_EQ(s["survival"]["p10"].get<double>(), 20.0);
  // A point of the curve is a pair of time and share of runs still alive. The last share stays at
  // 1.0 because a capped run does not count as dead.
  EXPECT_DOUBLE_EQ(s["survivalCurve"].back()[1].get<double>(), 1.0);
  for (const auto& run : study.skills[0].runs) {
    EXPECT_TRUE(run.hits.empty());
    // Level numbers start at 0, so -1 is the mark for a run in which no enemy appeared.
    EXPECT_EQ(run.topLevel, -1) << "nothing spawned";
  }
}

// The cap of 120 s is far above the expected survival, so a run that reached it would show up both
// as capped and in the p90 limit. The high skill is included to show that skill does not help
// here.
TEST(SimStudy, AnUnbeatableGroupKillsEveryRunInItsFirstSeconds) {
  const auto study = sim::RunStudy("stampede", json::parse(kStampede), Options(3, {0.3, 0.9}, 3, 120));
  const json sum = sim::Summarise(study);
  for (const json& s : sum["skills"]) {
    EXPECT_EQ(s["failed"], 0) << s["failures"].dump();
    EXPECT_EQ(s["capped"], 0);
    EXPECT_EQ(s["deaths"], 3);
    EXPECT_LT(s["survival"]["p90"].get<double>(), 15.0) << "skill " << s["skill"];
    // The size is asserted first, because the next line reads element 0.
    ASSERT_EQ(s["killerKinds"].size(), 1u);
    EXPECT_EQ(s["killerKinds"][0]["kind"], "miner");
    EXPECT_DOUBLE_EQ(s["levels"][0].get<double>(), 1.0);
  }
  // rfind with position 0 tests for a prefix. The fourth number of the trace is left open, since
  // it may differ from run to run.
  for (const auto& run : study.skills[0].runs) EXPECT_EQ(run.killer.rfind("0,0,0,", 0), 0u) << run.killer;
}

// A player who taps the cued side a quarter of a second after each cue keeps every life against any
// kind that comes one at a time: all eight come, and none hits.
TEST(SimStudy, ABotWithAHumanReactionStrikesEveryKind) {
  // The index is the kind's id as used in patterns, so the order must match the ids.
  static const char* const kKinds[] = {"soldier", "archer", "bomber", "mole", "eagle", "miner"};
  for (int kind = 0; kind < 6; ++kind) {
    SCOPED_TRACE(kKinds[kind]);
    // Eight enemies 2.5 s apart need about 20 s and fit under the 40 s cap, while the closing
    // soldier waits 60 s and never appears. That makes eight the exact number of spawns.
    const json pattern = json::parse(R"([[[{"count": 8, "id": )" + std::to_string(kind) +
                                     R"(, "term": 2.5}, {"count": 1, "id": 0, "term": 1.0, "pre_delay": 60.0}]]])");
    sim::SimOptions o = Options(2, {0.6}, 2, 40);
    o.botReaction = 0.25;
    const auto study = sim::RunStudy(kKinds[kind], pattern, o);
    for (const auto& run : study.skills[0].runs) {
      ASSERT_TRUE(run.ok) << run.error;
      EXPECT_TRUE(run.capped);
      // The streamed message is evaluated only when the check fails, so front() is never called on
      // an empty list.
      EXPECT_TRUE(run.hits.empty()) << run.hits.size() << " hits, the first by " << run.hits.front();
      int spawned = 0;
      for (const int n : run.spawnsPerSecond) spawned += n;
      EXPECT_EQ(spawned, 8);
    }
  }
}

TEST(SimStudy, TheSummaryCountsWhatTheRunsSay) {
  sim::Study study;
  study.levels = 3;
  study.capSeconds = 100;
  sim::SkillRuns s;
  s.skill = 0.5;
  // Builds one outcome from the few values that the summary is checked against. The other figures
  // are derived from them, so the expected results can be worked out by hand.
  auto run = [](double survival, int score, int top, std::string killer, bool capped = false) {
    sim::RunOutcome r;
    r.ok = true;
    r.survival = survival;
    r.gameSurvival = 2 * survival;  // a clock twice as fast, so the curves show which one they read
    r.levelStarts = std::vector<double>{0.0, 30.0 + survival / 10, 60.0}; // level 1 starts at 31..40 s
    // Keeps start times only for levels the run reached: top 0 leaves {0.0}, top 1 leaves two
    // entries. Otherwise the median start of a level would include runs that never got there.
    r.levelStarts.resize(static_cast<size_t>(top) + 1);
    r.score = score;
    r.topLevel = top;
    r.killer = std::move(killer);
    r.capped = capped;
    r.hits = {r.killer};
    return r;
  };
  // Ten runs: survival 10..100 s; three killers, one of them twice as common; one run at the cap.
  for (int i = 1; i <= 9; ++i)
    s.runs.push_back(run(10.0 * i, i, i / 4, i % 3 == 0 ? "1,0,0,2,type=4" : i % 3 == 1 ? "0,0,0,0,type=0" : "2,1,0,0,type=3"));
  // The nine runs above give each of the three traces three deaths, by i % 3. This tenth one ends
  // at the cap with no killer, so it counts for survival and levels but not as a death.
  s.runs.push_back(run(100, 50, 2, "", true));
  s.failures.push_back("run 10: the worker died of signal 6 (Aborted)");
  study.skills.push_back(s);
  const json sum = sim::Summarise(study);
  const json out = sum["skills"][0];
  // The failure counts as a run, 10 + 1, but the figures below are taken over the ten outcomes
  // only.
  EXPECT_EQ(out["runs"], 11);
  EXPECT_EQ(out["failed"], 1);
  // The median of ten values is the fifth, 50, not the mean of the fifth and sixth. In the same
  // way p10 is the first value and p90 the ninth.
  EXPECT_DOUBLE_EQ(out["survival"]["median"].get<double>(), 50.0);
  EXPECT_DOUBLE_EQ(out["survival"]["p10"].get<double>(), 10.0);
  EXPECT_DOUBLE_EQ(out["survival"]["p90"].get<double>(), 90.0);
  EXPECT_EQ(out["survival"]["ci95"], json::parse("[20.0, 90.0]")) << "the 2nd and 9th of ten values";
  EXPECT_DOUBLE_EQ(out["gameSurvival"]["median"].get<double>(), 100.0);
  EXPECT_DOUBLE_EQ(out["score"]["median"].get<double>(), 5.0);
  // Levels reached: i/4 gives 0,0,0,1,1,1,1,2,2 and the capped run reached 2.
  EXPECT_EQ(out["levels"], json::parse("[1.0, 0.7, 0.3]"));
  // Three of ten runs reached level 2, the last of three: i = 8, i = 9 and the capped one.
  EXPECT_DOUBLE_EQ(out["lastLevel"].get<double>(), 0.3);
  EXPECT_EQ(out["deaths"], 9);
  // Three of nine deaths, rounded to three decimals in the summary; the exact comparison would
  // fail on an unrounded third.
  EXPECT_DOUBLE_EQ(out["topKillerShare"].get<double>(), 0.333);
  EXPECT_EQ(out["killers"][0]["trace"], "0,0,0,0,type=0") << "equal counts rank by trace";
  EXPECT_EQ(out["killerKinds"][0]["kind"], "eagle") << "three kinds tie at three deaths; ties rank by name";
  EXPECT_DOUBLE_EQ(out["killerKinds"][2]["share"].get<double>(), 0.333);
  // Alive after 90 game seconds: runs of 50..90 real seconds and the capped one.
  EXPECT_DOUBLE_EQ(out["survivalCurve"][90][1].get<double>(), 0.6);
  // Level 1 starts at 34..40 s in the seven runs that got there (median 37); level 2 at 60 s.
  EXPECT_EQ(sum["levelStarts"], json::parse("[0.0, 37.0, 60.0]"));
}

// Forty runs of survival from..from+39 s whose level 1 starts at 12 game seconds.
sim::SkillRuns Spaced(double skill, double from) {
  sim::SkillRuns s;
  s.skill = skill;
  for (int i = 0; i < 40; ++i) {
    sim::RunOutcome r;
    r.ok = true;
    // One run for each second makes the median easy to tell: from 1 the values are 1 to 40 and the
    // twentieth is 20, from 21 it is 40.
    r.survival = from + i;
    r.gameSurvival = 1.3 * r.survival;
    r.topLevel = 1;
    r.levelStarts = {0.0, 12.0};
    s.runs.push_back(r);
  }
  return s;
}

TEST(SimReport, SaysWhetherTheDifferenceOfTwoPatternsIsSignificant) {
  sim::Study a, b;
  a.name = "default";
  b.name = "harder";
  a.levels = b.levels = 2;
  a.runsPerSkill = b.runsPerSkill = 40;
  a.capSeconds = b.capSeconds = 600;
  // At 0.3, B lives 20 s longer throughout; at 0.6 the runs are the same.
  a.skills = {Spaced(0.3, 1), Spaced(0.6, 1)};
  b.skills = {Spaced(0.3, 21), Spaced(0.6, 1)};
  const fs::path dir = fs::temp_directory_path() / ("zorblast-simcompare-" + std::to_string(::getpid()));
  std::string error;
  ASSERT_TRUE(sim::WriteReport(dir.string(), a, &b, &error)) << error;
  const json report = json::parse(testsupport::Slurp(dir / "report.json"));
  const json& c = report["comparison"];
  ASSERT_EQ(c.size(), 2u);
  // One entry for each skill, in the order of the skills; the difference is B minus A, here 40 -
  // 20. The interval must lie wholly above 0 to agree with "significant".
  EXPECT_EQ(c[0]["difference"], 20.0);
  EXPECT_LT(c[0]["ci95"][0].get<double>(), 20.0);
  EXPECT_GT(c[0]["ci95"][0].get<double>(), 0.0);
  EXPECT_TRUE(c[0]["significant"].get<bool>());
  EXPECT_LT(c[0]["p"].get<double>(), 0.001);
  // Identical samples: no difference, an interval with 0 inside it, and a p of exactly 1.
  EXPECT_EQ(c[1]["difference"], 0.0);
  EXPECT_LT(c[1]["ci95"][0].get<double>(), 0.0);
  EXPECT_GT(c[1]["ci95"][1].get<double>(), 0.0);
  EXPECT_FALSE(c[1]["significant"].get<bool>());
  EXPECT_EQ(c[1]["p"], 1.0);
  const std::string md = testsupport::Slurp(dir / "report.md");
  EXPECT_NE(md.find("- Skill 0.30: B's median is 20.0 s longer than A's; a significant difference at 95 % "
                    "(Mann-Whitney U, p < 0.001)."),
            std::string::npos)
      << md;
  EXPECT_NE(md.find("- Skill 0.60: B's median is the same as A's; not significant at 95 % (Mann-Whitney U, p = 1.000)"),
            std::string::npos)
      << md;
  // The values 1 to 40 equal their ranks, so the bounds show directly that the interval runs from
  // the 14th to the 27th value.
  EXPECT_NE(md.find("| 0.30 | 40 | 0 | 0 | 20.0 s [14.0-27.0] |"), std::string::npos) << "the median's interval: " << md;
  // The plots run on game seconds with a line where each level of each pattern starts.
  const std::string svg = testsupport::Slurp(dir / "survival.svg");
  // The angle brackets tie the match to the full text of an element, so a longer label that merely
  // contains these words does not pass.
  EXPECT_NE(svg.find(">game seconds of battle<"), std::string::npos);
  EXPECT_NE(svg.find(">L1A<"), std::string::npos) << svg;
  EXPECT_NE(svg.find(">L1B<"), std::string::npos) << svg;
  fs::remove_all(dir);
}

TEST(SimDeterminism, ARunIsTheSameFirstOrAfterOthers) {
  sim::RunSetup setup;
  setup.pattern = json::parse(kTrickle);
  setup.dataDir = (fs::temp_directory_path() / ("zorblast-simtest-" + std::to_string(::getpid()))).string();
  setup.capSeconds = 60;
  const uint64_t a = sim::RunSeed(3, 0.6, 0), b = sim::RunSeed(3, 0.9, 5);
  const sim::RunOutcome first = sim::PlayRun(setup, 0.6, a);
  // The result is dropped on purpose. This run, with another skill and seed, is there to leave
  // behind whatever state could leak into the repeat of the first.
  sim::PlayRun(setup, 0.9, b);
  const sim::RunOutcome again = sim::PlayRun(setup, 0.6, a);
  fs::remove_all(setup.dataDir);
  ASSERT_TRUE(first.ok) << first.error;
  // Two runs that both ended at once would be equal too, so the first must have lasted some time.
  EXPECT_GT(first.survival, 0);
  EXPECT_EQ(first.digest, again.digest) << "every trace line of the run is the same";
  EXPECT_EQ(first.ToJson(), again.ToJson());
}

// Runs and careers are both studied, first with one worker and then with four. The single-worker
// report is kept as the reference, so 1 must stay first in the list of job counts.
TEST(SimDeterminism, TheReportIsByteForByteTheSameWhateverTheJobCount) {
  const fs::path base = fs::temp_directory_path() / ("zorblast-simreport-" + std::to_string(::getpid()));
  std::map<std::string, std::string> first;
  for (int jobs : {1, 4}) {
    sim::SimOptions o = Options(4, {0.3, 0.9}, jobs, 60);
    o.careers = 2;
    o.careerMinutes = 1.5;
    const auto study = sim::RunStudy("trickle", json::parse(kTrickle), o);
    const fs::path dir = base / std::to_string(jobs);
    std::string error;
    ASSERT_TRUE(sim::WriteReport(dir.string(), study, nullptr, &error)) << error;
    for (const char* f : {"report.json", "report.md", "survival.svg", "survival.png", "spawn_rate.png"}) {
      const std::string text = testsupport::Slurp(dir / f);
      // Without this check, two missing or empty files would count as equal.
      ASSERT_FALSE(text.empty()) << f;
      // The comparison sits inside EXPECT_TRUE, so a mismatch prints the file name and not the
      // bytes of a PNG.
      if (jobs == 1) first[f] = text;
      else EXPECT_TRUE(text == first[f]) << f << " differs with " << jobs << " workers";
    }
  }
  // Different seeds must be able to tell runs apart, or the check above proves nothing.
  const json sum = json::parse(first["report.json"]);
  for (const json& s : sum["patterns"][0]["skills"]) {
    EXPECT_EQ(s["economy"]["careers"], 2);
    EXPECT_EQ(s["economy"]["failed"], 0) << s["economy"]["failures"];
    EXPECT_GT(s["economy"]["rubiesPerMinute"].get<double>(), 0) << "the careers earned";
  }
  // If all runs died at the same moment, the curve would hold only the shares 1 and 0. More than
  // two different shares prove that runs of different seeds end at different times.
  std::set<double> survivals;
  for (const auto& p : sum["patterns"][0]["skills"][1]["survivalCurve"]) survivals.insert(p[1].get<double>());
  EXPECT_GT(survivals.size(), 2u);
  fs::remove_all(base);
}

// Three jobs die in three ways: by abort, by an exit with a status, and by a signal that cannot be
// caught. There are only three workers, so unless the dead ones are replaced, none is left for the
// last jobs.
TEST(SimPool, ACrashingWorkerFailsOnlyItsRunAndIsReplaced) {
  const auto results = sim::WorkerPool::Run(12, 3, [](int job) {
    if (job == 4) std::abort();
    if (job == 7) ::_exit(3);
    if (job == 9) ::raise(SIGKILL);  // as the system kills a worker that ran out of memory
    return "job " + std::to_string(job) + " in " + std::to_string(::getpid());
  });
  // Results are stored by job number, whatever order the workers finish in, so index and job can
  // be compared directly.
  ASSERT_EQ(results.size(), 12u);
  for (int job = 0; job < 12; ++job) {
    const auto& r = results[static_cast<size_t>(job)];
    if (job == 4 || job == 7 || job == 9) {
      EXPECT_FALSE(r.ok) << job;
      EXPECT_NE(r.failure.find(job == 7 ? "exited with status 3" : "signal"), std::string::npos) << r.failure;
    } else {
      EXPECT_TRUE(r.ok) << job << ": " << r.failure;
      // Only the start of the text is compared, because the process id at its end is not known in
      // advance.
      EXPECT_EQ(r.text.rfind("job " + std::to_string(job) + " in ", 0), 0u) << r.text;
    }
  }
}

// Gives each test a folder of its own for patterns and reports, named by process id so that test
// processes running side by side do not collide, and deletes it afterwards.
class SimCommandLine : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("zorblast-simcli-" + std::to_string(::getpid()));
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  fs::path Write(const std::string& name, const std::string& text) {
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the simulator is started on it.
    std::ofstream(dir / name) << text;
    return dir / name;
  }
  fs::path dir;
};

TEST_F(SimCommandLine, RefusesABadPatternWithTheFaultNamed) {
  // Faults are named by their path in the pattern: level, type, group, key. The first text is 23
  // characters long and breaks off, so the error is at column 24. A term of 1 is refused where 1.0
  // is accepted.
  const struct {
    const char* text;
    const char* fault;
  } cases[] = {
      {"[[[{\"count\": 2, \"id\": 0", "is not JSON at line 1, column 24: "},
      {R"([[[{"count": 2, "id": 0}]]])", "/0/0/0/term is missing"},
      {R"([[[{"count": 2, "id": 9, "term": 1.0}]]])", "/0/0/0/id must be in 0..5"},
      {R"([[[{"count": 2, "id": 0, "term": 1}]]])", "/0/0/0/term must be a real number"},
      {R"([[[{"count": 2, "id": 0, "term": 1.0}]], []])", "/1 has no types"},
      {R"([[[{"count": 0, "id": 0, "term": 1.0}]]])", "spawns no enemy"},
  };
  int n = 0;
  for (const auto& c : cases) {
    const fs::path p = Write("bad" + std::to_string(n++) + ".json", c.text);
    const auto r = testsupport::RunBinary("zorblast-sim", p.string() + " --runs 1 --out " + (dir / "out").string());
    // Exit code 1 stands for input that cannot be used, and 2, checked at the end of this test,
    // for a wrong command line.
    EXPECT_EQ(r.code, 1) << c.text << ": " << r.output;
    EXPECT_NE(r.output.find(c.fault), std::string::npos) << r.output;
    EXPECT_NE(r.output.find(p.string()), std::string::npos) << "names the file: " << r.output;
    EXPECT_FALSE(fs::exists(dir / "out")) << "no report for a refused pattern";
  }
  // The test relies on nothing answering at this local port, so the fetch fails without any
  // outside network.
  const auto server = testsupport::RunBinary("zorblast-sim", "--server http://127.0.0.1:9 --runs 1");
  EXPECT_EQ(server.code, 1);
  EXPECT_NE(server.output.find("cannot fetch the pattern from http://127.0.0.1:9"), std::string::npos) << server.output;
  // In turn: no pattern at all, values out of range, two patterns without --compare, an unknown
  // option, and career settings below and above their limits.
  for (const char* bad : {"", "--packed --runs 0", "--packed --skill 1.5", "a.json b.json", "--packed --frobnicate",
                          "--packed --careers -1", "--packed --career-minutes 0", "--packed --career-minutes 1201"}) {
    const auto r = testsupport::RunBinary("zorblast-sim", bad);
    EXPECT_EQ(r.code, 2) << bad << ": " << r.output;
  }
}

// A report folder that cannot be written is told before any run is played, not after all of them.
TEST_F(SimCommandLine, AnUnwritableReportFolderStopsTheStudyBeforeItsRuns) {
  const fs::path pattern = Write("trickle.json", kTrickle), file = Write("plain.txt", "x");
  // One path lies below a plain file and the other is the file itself. Neither can become a
  // folder, even for a user whom file permissions do not stop.
  for (const fs::path& out : {file / "out", file}) {
    const auto r = testsupport::RunBinary("zorblast-sim", pattern.string() + " --runs 50 --skill 0.5 --out " +
                                                              out.string() + " </dev/null");
    EXPECT_EQ(r.code, 1) << r.output;
    EXPECT_NE(r.output.find("zorblast-sim: --out " + out.string() + ": "), std::string::npos) << r.output;
    // The progress line contains "runs/s" once runs are played, as the next test checks, so its
    // absence shows that the study stopped first.
    EXPECT_EQ(r.output.find("runs/s"), std::string::npos) << "no run played: " << r.output;
  }
}

TEST_F(SimCommandLine, WritesTheReportOfTwoPatternsSideBySide) {
  const fs::path a = Write("trickle.json", kTrickle), b = Write("stampede.json", kStampede);
  const auto r = testsupport::RunBinary("zorblast-sim", a.string() + " --compare " + b.string() +
                                                             " --runs 2 --skill 0.5 --jobs 2 --cap 60 --careers 1 --career-minutes 1 --out " +
                                                             (dir / "out").string() + " </dev/null");
  ASSERT_EQ(r.code, 0) << r.output;
  EXPECT_NE(r.output.find("runs/s"), std::string::npos) << "a progress line: " << r.output;
  const json report = json::parse(testsupport::Slurp(dir / "out" / "report.json"));
  ASSERT_EQ(report["patterns"].size(), 2u);
  // Patterns are named by file name alone, without the folder, so the report does not depend on
  // where the files lie.
  EXPECT_EQ(report["patterns"][0]["pattern"], "trickle.json");
  EXPECT_EQ(report["patterns"][1]["pattern"], "stampede.json");
  const std::string md = testsupport::Slurp(dir / "out" / "report.md");
  EXPECT_NE(md.find("| trickle.json | 0.50 |"), std::string::npos) << md;
  EXPECT_NE(md.find("| stampede.json | 0.50 |"), std::string::npos) << md;
  // The pattern names also occur earlier in the report, so the two searches below start at this
  // heading to prove that each pattern has its own economy part.
  const size_t economy = md.find("## Economy");
  ASSERT_NE(economy, std::string::npos) << md;
  EXPECT_NE(md.find("**trickle.json**", economy), std::string::npos) << md;
  EXPECT_NE(md.find("**stampede.json**", economy), std::string::npos) << md;
  for (const char* f : {"survival.svg", "survival.png", "spawn_rate.svg", "spawn_rate.png"})
    EXPECT_GT(fs::file_size(dir / "out" / f), 100u) << f;
}

}  // namespace
