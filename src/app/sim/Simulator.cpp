/*
 * Turns a command line into checked options, obtains a validated wave pattern from a file, the
 * packed resources or a server, and plays the study of it. Parsing writes into the caller's
 * SimOptions and insists on one pattern source; the three loaders end in the same validation.
 * RunStudy numbers careers and runs as jobs in one flat list, sends them through WorkerPool and
 * gets each outcome back as JSON text. It then finds the results of each skill by the same
 * arithmetic that numbered the jobs, so the two places have to change together.
 */
#include "app/sim/Simulator.h"

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <type_traits>

#include "app/sim/Economy.h"
#include "app/sim/WorkerPool.h"
#include "cli/CommandLine.h"
#include "contract/Wire.h"
#include "battle/WavePattern.h"
#include "platform/core/JsonFault.h"
#include "platform/core/MainThreadDispatcher.h"
#include "platform/net/HttpClient.h"
#include "platform/services/Application.h"
#include "platform/store/Resources.h"

namespace sim {
namespace {
namespace fs = std::filesystem;

// Where the runs' data folders go (the games service's store, the analytics log): a memory file system
// when the machine has one, since every run starts a fresh folder and syncs its writes; else the
// temporary folder.
fs::path ScratchRoot() {
  const fs::path shm = "/dev/shm";
  std::error_code ec;
  // Creating entries in a folder takes both write and search permission, hence the two bits. With
  // the error_code overload, a machine without this path falls through to the temporary folder
  // instead of throwing.
  if (fs::is_directory(shm, ec) && ::access(shm.c_str(), W_OK | X_OK) == 0) return shm;
  return fs::temp_directory_path();
}

// Accepts the string only when strtoll consumed it to the end: "12x" stops at the x and is
// refused. A value outside long long sets errno, which is why errno is cleared first. An empty
// string leaves end at its terminator and would pass as 0, so it has its own test. On refusal out
// keeps its old value.
bool ParseInt(const std::string& s, long long min, long long& out) {
  char* end = nullptr;
  errno = 0;
  const long long v = std::strtoll(s.c_str(), &end, 10);
  if (s.empty() || *end || errno || v < min) return false;
  out = v;
  return true;
}

// Splits at commas: "0.3,,0.6" yields an empty part and is refused, while a comma after the last
// number adds no part. The negated range test also refuses NaN, which fails both comparisons. On
// failure out may already hold the parts before the bad one. A repeated skill is kept and gets the
// same run seeds as its twin.
bool ParseSkills(const std::string& text, std::vector<double>& out) {
  out.clear();
  std::stringstream ss(text);
  std::string part;
  while (std::getline(ss, part, ',')) {
    char* end = nullptr;
    const double v = std::strtod(part.c_str(), &end);
    if (part.empty() || *end || !(v >= 0 && v <= 1)) return false;
    out.push_back(v);
  }
  return !out.empty();
}

bool Validated(const nlohmann::json& pattern, const std::string& what, std::string* error) {
  const auto problems = Kelvaran::WavePattern::Validate(pattern);
  if (problems.empty()) return true;
  if (error) *error = what + " is not a valid wave pattern: " + Kelvaran::WavePattern::Describe(problems);
  return false;
}
}  // namespace

std::string SimHelpText() {
  return "Usage: zorblast-sim PATTERN.json|--packed|--server URL [options]\n"
         "\n"
         "Plays autoplay runs of the real game headless with the wave pattern and writes a balance report.\n"
         "\n"
         "  PATTERN.json          a wave pattern file\n"
         "  --packed              the packed default pattern (assets/waveInfo.json as built)\n"
         "  --server URL          the pattern a configuration server delivers\n"
         "  --runs N              runs per bot skill (default 200)\n"
         "  --skill A,B,...       bot skill levels, 0 (weak) to 1 (strong) (default 0.3,0.6,0.9)\n"
         "  --jobs J              worker processes (default: one per core)\n"
         "  --seed S              seed of the study; each run's seed comes from it (default 1)\n"
         "  --out DIR             report folder (default sim-out)\n"
         "  --compare OTHER.json  a second pattern, reported side by side\n"
         "  --cap SECONDS         battle seconds after which a surviving run stops (default 600)\n"
         "  --bot-reaction S      the bot taps the cued side S seconds after each enemy's cue (default: the\n"
         "                        skill sets its reaction and aim)\n"
         "  --careers N           careers per skill: one profile played run after run, for the economy\n"
         "                        (default 20; 0: none)\n"
         "  --career-minutes M    minutes of play of each career (default 120, at most 1200)\n"
         "  --help                this text\n"
         "  --version             the version of the build\n"
         "\n"
         "Writes DIR/report.md, report.json, survival.svg/png and spawn_rate.svg/png. Exit status: 0 done, 1 a\n"
         "pattern was refused or the report could not be written, 2 bad options.\n";
}

// Fields of o are set while the arguments are read, so after kError it may hold a mix of new
// values and defaults.
SimParse ParseSimOptions(const std::vector<std::string>& args, SimOptions& o, std::string& error) {
  CLI::App app("zorblast-sim");
  cli::Prepare(app, SimHelpText);
  // A whole number of at least min (the seed from 0, counts from 1).
  const auto whole = [&app](const std::string& name, long long min, auto& out) {
    // name and min are copied because the callback runs later, during cli::Parse, when the
    // parameters of this lambda are gone; out refers to a field of o, which is still alive then.
    cli::AddValue(app, name, "N", [name, min, &out](const std::string& v) {
      long long n = 0;
      if (!ParseInt(v, min, n))
        throw cli::Refusal(name + " takes a whole number" + (min == 0 ? "" : " of at least 1") + ", not '" + v + "'");
      // decltype(out) is a reference type, and the conversion from long long needs the plain type
      // of the field.
      out = static_cast<std::remove_reference_t<decltype(out)>>(n);
    });
  };
  std::vector<std::string> patterns;
  cli::AddSwitch(app, "--packed", [&o] { o.packed = true; });
  cli::AddValue(app, "--server", "URL", [&o](const std::string& v) { o.server = v; });
  whole("--runs", 1, o.runs);
  whole("--jobs", 1, o.jobs);
  whole("--seed", 0, o.seed);
  cli::AddValue(app, "--skill", "A,B,...", [&o](const std::string& v) {
    if (!ParseSkills(v, o.skills))
      throw cli::Refusal("--skill takes numbers from 0 to 1 separated by commas, not '" + v + "'");
  });
  cli::AddValue(app, "--out", "DIR", [&o](const std::string& v) { o.outDir = v; });
  cli::AddValue(app, "--compare", "OTHER.json", [&o](const std::string& v) { o.comparePath = v; });
  cli::AddValue(app, "--cap", "SECONDS", [&o](const std::string& v) {
    char* end = nullptr;
    // The check below is written as a negated "above 0" so that NaN is refused together with zero
    // and negative values.
    o.capSeconds = std::strtod(v.c_str(), &end);
    if (v.empty() || *end || !(o.capSeconds > 0))
      throw cli::Refusal("--cap takes a number of seconds above 0, not '" + v + "'");
  });
  cli::AddValue(app, "--bot-reaction", "SECONDS", [&o](const std::string& v) {
    char* end = nullptr;
    const double s = std::strtod(v.c_str(), &end);
    if (v.empty() || *end || !(s >= 0 && s <= 10))
      throw cli::Refusal("--bot-reaction takes a number of seconds from 0 to 10, not '" + v + "'");
    // Set only once the value has passed: the empty optional is what leaves the bot to its skill's
    // own play.
    o.botReaction = s;
  });
  whole("--careers", 0, o.careers);
  cli::AddValue(app, "--career-minutes", "M", [&o](const std::string& v) {
    char* end = nullptr;
    o.careerMinutes = std::strtod(v.c_str(), &end);
    // A career stays within the local day it starts (20 hours, clear of a daylight-saving change).
    if (v.empty() || *end || !(o.careerMinutes > 0 && o.careerMinutes <= 1200))
      throw cli::Refusal("--career-minutes takes a number of minutes above 0 and at most 1200, not '" + v + "'");
  });
  // Collects every positional argument, so that a second pattern reaches the check below, whose
  // message names both and points to --compare.
  app.add_option("pattern", patterns)->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
  const cli::Outcome outcome = cli::Parse(app, args);
  // Help and version return ahead of the pattern checks, so neither needs a pattern on the command
  // line.
  switch (outcome.kind) {
    case cli::Outcome::kHelp:
      return SimParse::kHelp;
    case cli::Outcome::kVersion:
      return SimParse::kVersion;
    case cli::Outcome::kRefused:
      error = outcome.text;
      return SimParse::kError;
    case cli::Outcome::kRun:
      break;
  }
  if (patterns.size() > 1) {
    error = "one pattern at a time (got " + patterns[0] + " and " + patterns[1] + "); use --compare for a second";
    return SimParse::kError;
  }
  if (!patterns.empty()) o.patternPath = patterns[0];
  // Each source adds 0 or 1: PATTERN.json together with --packed makes 2 and is refused, as is 0.
  // An empty --server value counts as not given.
  const int sources = !o.patternPath.empty() + o.packed + !o.server.empty();
  if (sources != 1) {
    error = sources == 0 ? "name a pattern: PATTERN.json, --packed or --server URL"
                         : "name one pattern source: PATTERN.json, --packed or --server URL";
    return SimParse::kError;
  }
  return SimParse::kRun;
}

bool PrepareReportFolder(const std::string& dir, std::string* error) {
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec || !fs::is_directory(dir)) {
    if (error) *error = "--out " + dir + ": " + (ec ? ec.message() : "not a folder");
    return false;
  }
  // A probe file rather than the permission bits: those say nothing of a read-only mount or of root.
  const fs::path probe = fs::path(dir) / (".zorblast-sim-probe-" + std::to_string(::getpid()));
  // The stream is a temporary that closes at the end of this statement, so the probe is no longer
  // open when it is removed. If the open fails, the write fails too and the result is false.
  const bool writable = static_cast<bool>(std::ofstream(probe, std::ios::binary) << "probe\n");
  // ec is not looked at: a probe that cannot be deleted does not change the answer.
  fs::remove(probe, ec);
  if (!writable && error) *error = "--out " + dir + ": cannot write a file there";
  return writable;
}

bool LoadPatternFile(const std::string& path, nlohmann::json& pattern, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (error) *error = "cannot read " + path;
    return false;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  // The last argument turns parse exceptions off, so bad text gives a discarded value; an empty
  // file ends here too. pattern is overwritten either way and is fit for use only after a true
  // return.
  pattern = nlohmann::json::parse(ss.str(), nullptr, false);
  if (pattern.is_discarded()) {
    if (error) *error = path + " is not JSON " + engine::JsonFault(ss.str());
    return false;
  }
  return Validated(pattern, path, error);
}

bool FetchServedPattern(const std::string& base, nlohmann::json& pattern, std::string* error) {
  // As the game asks at start with no pattern stored, so the server sends the one it serves.
  auto request = engine::net::HttpClient::Get(base, contract::ConfigRequest::Target(0),
                                              {{"User-Agent", contract::ConfigRequest::kAgent}});
  // The answer comes through the dispatcher: run its queue until the request is done (the client's own
  // time limit ends a silent server).
  while (!request->isDone()) {
    engine::MainThreadDispatcher::RunPending();
    // The pause keeps the wait from spinning on a core between two passes over the queue.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  const engine::net::HttpResult& r = request->result();
  const std::string what = "the pattern served by " + base;
  if (!r.ok) {
    // A failure with its own text is reported by that text, otherwise by the status, as in "HTTP
    // 404".
    if (error) *error = "cannot fetch the pattern from " + base + ": " + (r.error.empty() ? "HTTP " + std::to_string(r.status) : r.error);
    return false;
  }
  const nlohmann::json config = nlohmann::json::parse(r.body, nullptr, false);
  // A discarded parse is not an object, so this one test covers bad JSON, another JSON type and a
  // missing key.
  if (!config.is_object() || !config.contains("wave_pattern")) {
    if (error) *error = base + contract::ConfigRequest::kPath + " answered no \"wave_pattern\"";
    return false;
  }
  pattern = config["wave_pattern"];
  return Validated(pattern, what, error);
}

bool LoadPackedPattern(nlohmann::json& pattern, std::string* error) {
  const auto text = engine::Resources::LoadText("waveInfo");
  if (!text) {
    if (error) *error = "the packed resources have no waveInfo (" + engine::Application::dataPath() + ")";
    return false;
  }
  pattern = nlohmann::json::parse(*text, nullptr, false);
  if (pattern.is_discarded()) {
    if (error) *error = "the packed waveInfo is not JSON";
    return false;
  }
  return Validated(pattern, "the packed waveInfo", error);
}

// A failed job costs only its own result: it is listed under its skill with its index and the
// study goes on. A skill can therefore hold fewer runs than runsPerSkill, which records the number
// asked for.
Study RunStudy(const std::string& name, const nlohmann::json& pattern, const SimOptions& o,
               const std::function<void(int, int)>& progress) {
  Study study;
  study.name = name;
  study.levels = pattern.is_array() ? static_cast<int>(pattern.size()) : 0;
  study.seed = o.seed;
  study.runsPerSkill = o.runs;
  study.capSeconds = o.capSeconds;
  // hardware_concurrency may answer 0 when the count is unknown; the floor of 1 keeps a worker in
  // that case.
  const int jobs = o.jobs > 0 ? o.jobs : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  const fs::path scratch = ScratchRoot() / ("zorblast-sim-" + std::to_string(::getpid()));
  const int skills = static_cast<int>(o.skills.size());
  // Jobs 0 to careers - 1 are careers, grouped by skill, and the runs follow, grouped the same
  // way. With 3 skills, 20 careers and 200 runs there are 60 + 600 = 660 jobs: job 25 is career 5
  // of the second skill, and job 300 is run 240 of the rest, so run 40 of the second skill.
  const int careers = o.careers * skills;
  // The careers first: they are the long jobs.
  const int total = careers + o.runs * skills;
  study.careerMinutes = o.careers > 0 ? o.careerMinutes : 0;
  if (o.careers > 0) study.purchases = FirstPurchases();

  RunSetup setup;
  setup.pattern = pattern;
  setup.capSeconds = o.capSeconds;
  setup.botReaction = o.botReaction;
  const auto work = [&](int job) {
    RunSetup mine = setup;
    // getpid is asked inside the job, so the folder belongs to the process that plays it and
    // workers do not write into each other's data. A worker uses the same folder again for its
    // next job.
    mine.dataDir = (scratch / ("w" + std::to_string(::getpid()))).string();
    // With o.careers at 0 no job number is below careers, so the division and remainder by it are
    // not reached.
    if (job < careers) {
      const double skill = o.skills[static_cast<size_t>(job / o.careers)];
      // Career indexes go down from -2 while run indexes go up from 0, so a career is never given
      // the index of a run of the same skill.
      return PlayCareer(mine, skill, RunSeed(o.seed, skill, -2 - job % o.careers), o.careerMinutes).ToJson().dump();
    }
    const int run = job - careers;
    const double skill = o.skills[static_cast<size_t>(run / o.runs)];
    const RunOutcome r = PlayRun(mine, skill, RunSeed(o.seed, skill, run % o.runs));
    return r.ToJson().dump();
  };
  const auto results = WorkerPool::Run(total, jobs, work, progress);
  std::error_code ec;
  // Done only after all jobs have returned; with the error_code form a failed cleanup does not
  // throw the finished results away.
  fs::remove_all(scratch, ec);

  for (size_t s = 0; s < o.skills.size(); ++s) {
    SkillRuns sr;
    sr.skill = o.skills[s];
    for (int i = 0; i < o.runs; ++i) {
      // Inverse of the numbering in work: s = 1, i = 40 gives 60 + 200 + 40 = 300 in the example
      // above.
      const auto& res = results[static_cast<size_t>(careers) + s * static_cast<size_t>(o.runs) + static_cast<size_t>(i)];
      const std::string which = "run " + std::to_string(i);
      if (!res.ok) {
        sr.failures.push_back(which + ": " + res.failure);
        continue;
      }
      const auto j = nlohmann::json::parse(res.text, nullptr, false);
      // Failures come in two layers: the pool's, handled above, and the run's own, carried in its
      // JSON. Unparsable text becomes a default outcome, whose ok is false and error empty, and so
      // is listed as "unreadable result".
      RunOutcome r = j.is_discarded() ? RunOutcome{} : RunOutcome::FromJson(j);
      if (!r.ok) {
        sr.failures.push_back(which + ": " + (r.error.empty() ? "unreadable result" : r.error));
        continue;
      }
      sr.runs.push_back(std::move(r));
    }
    for (int i = 0; i < o.careers; ++i) {
      // Careers fill the front of the list, so no offset is added here.
      const auto& res = results[s * static_cast<size_t>(o.careers) + static_cast<size_t>(i)];
      const std::string which = "career " + std::to_string(i);
      if (!res.ok) {
        sr.careerFailures.push_back(which + ": " + res.failure);
        continue;
      }
      const auto j = nlohmann::json::parse(res.text, nullptr, false);
      CareerOutcome c = j.is_discarded() ? CareerOutcome{} : CareerOutcome::FromJson(j);
      if (!c.ok) {
        sr.careerFailures.push_back(which + ": " + (c.error.empty() ? "unreadable result" : c.error));
        continue;
      }
      sr.careers.push_back(std::move(c));
    }
    study.skills.push_back(std::move(sr));
  }
  return study;
}

}  // namespace sim
