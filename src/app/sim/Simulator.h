// zorblast-sim's command line and the study it runs: N autoplay runs per bot skill of one pattern (and
// optionally a second one to compare), spread over worker processes.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/sim/SimReport.h"

namespace sim {

struct SimOptions {
  std::string patternPath;  // a pattern file; empty with packed or server
  bool packed = false;      // the packed default pattern "waveInfo"
  std::string server;       // fetch the pattern from a configuration server
  int runs = 200;           // per skill
  std::vector<double> skills{0.3, 0.6, 0.9};
  int jobs = 0;             // worker processes; 0: one per core
  uint64_t seed = 1;
  std::string outDir = "sim-out";
  std::string comparePath;  // a second pattern file for the side-by-side report
  double capSeconds = 600;
  std::optional<double> botReaction;  // the bot taps the cued side this many seconds after each cue
  int careers = 20;             // careers per skill (0: none, and no economy in the report)
  double careerMinutes = 120;   // minutes of play of each career
};

// kError: the command line is malformed (exit code 2); error says what is wrong in one line.
enum class SimParse { kRun, kHelp, kVersion, kError };
SimParse ParseSimOptions(const std::vector<std::string>& args, SimOptions& options, std::string& error);
std::string SimHelpText();

// A pattern as the game takes it: read, parsed as JSON and checked with WavePattern's rules. On failure
// *error names the file and the fault.
bool LoadPatternFile(const std::string& path, nlohmann::json& pattern, std::string* error);
// The packed default pattern of the build's resources.
bool LoadPackedPattern(nlohmann::json& pattern, std::string* error);
// The pattern a configuration server at base serves to a game that has none stored, checked the same way.
bool FetchServedPattern(const std::string& base, nlohmann::json& pattern, std::string* error);

// Makes the report folder and checks that a file can be written in it, so that a bad --out is told before
// the runs rather than after them. On failure *error names the folder and the reason.
bool PrepareReportFolder(const std::string& dir, std::string* error);

// Plays the study: runs × skills and careers × skills on `jobs` workers. Run i of skill s always gets
// RunSeed(seed, s, i), career i RunSeed(seed, s, -2 - i), and each a fresh process state, so the result
// does not depend on jobs.
Study RunStudy(const std::string& name, const nlohmann::json& pattern, const SimOptions& options,
               const std::function<void(int done, int total)>& progress = nullptr);

}  // namespace sim
