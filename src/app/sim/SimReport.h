// The statistics of a study (runs of one pattern at several bot skills) and the report written from
// them: report.json, report.md and the plots. Everything is computed from the runs in job order, so the
// same runs give the same report byte for byte.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/sim/Career.h"
#include "app/sim/SimRun.h"

namespace sim {

struct SkillRuns {
  double skill = 0;
  std::vector<RunOutcome> runs;       // the runs that finished, in run order
  std::vector<std::string> failures;  // one line per run that did not (a crashed worker, a stuck run)
  std::vector<CareerOutcome> careers;       // the careers that finished, in order
  std::vector<std::string> careerFailures;  // one line per career that did not
};

// A purchase whose first moment within reach the report gives: its price and the best score it needs.
struct Purchase {
  std::string what;
  int rubies = 0;
  int bestScore = 0;
};

struct Study {
  std::string name;    // how the report names the pattern
  int levels = 0;      // levels of the pattern
  uint64_t seed = 0;
  int runsPerSkill = 0;
  double capSeconds = 0;
  double careerMinutes = 0;  // the length of each career, when careers were played
  std::vector<Purchase> purchases;
  std::vector<SkillRuns> skills;
};

// Nearest-rank percentile (q in 0..1) of the values; 0 for none.
double Percentile(std::vector<double> values, double q);

// The figures of one study: per skill, survival and score (median, p10, p90), the share of runs
// reaching each level, the spawn traces and attacker kinds that end runs most often, the deaths by level
// and kind, the survival and spawn-rate curves, and from the careers the rubies per minute and the
// minutes to each purchase.
nlohmann::json Summarise(const Study& study);

// Writes report.json, report.md, survival.svg/png and spawn_rate.svg/png into dir; a second study puts
// both side by side. False with a reason when a file cannot be written.
bool WriteReport(const std::string& dir, const Study& study, const Study* other, std::string* error);

}  // namespace sim
