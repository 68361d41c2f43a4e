// One autoplay run of the real game, played in this process from a fresh start: the engine, every
// singleton and the profile are reset first, so a run's outcome depends on its seed, skill and pattern
// only, never on the runs this process played before.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace sim {

struct RunSetup {
  // The pattern to play; null plays the packed one as a fresh install would.
  nlohmann::json pattern;
  std::string dataDir;     // the persistent data folder, emptied before each run
  std::string gameDataDir; // packed resources and settings (build/bin/data)
  double capSeconds = 600; // a run still alive after this much battle time stops here
  std::optional<double> botReaction;  // the bot answers each cue after this many seconds (else its skill's play)
};

struct RunOutcome {
  bool ok = false;
  std::string error;
  double survival = 0;  // real seconds of battle (tutorial excluded) until the fatal hit, or the cap
  double gameSurvival = 0;  // the same in game seconds (the time scale of the battle and its hit-stops)
  bool capped = false;  // still alive at the cap
  int score = 0;
  int topLevel = -1;    // highest pattern level an enemy of this run came from
  int cycles = 0;       // completed walks through the whole pattern
  std::string killer;   // spawn trace of the enemy that ended the run (the game-over detail)
  std::vector<std::string> hits;   // spawn trace of every enemy that hit the hero, in order
  std::vector<double> levelStarts; // game seconds of the first spawn of each level in the first walk
  std::vector<int> spawnsPerSecond; // spawns in each whole game second of battle
  uint64_t digest = 0;  // hash of every trace line of the run: equal digests mean identical runs

  nlohmann::json ToJson() const;
  static RunOutcome FromJson(const nlohmann::json& j);
};

// The seed of one run, mixed from the study's seed, the skill and the run's index.
uint64_t RunSeed(uint64_t studySeed, double skill, int runIndex);

// Plays one run to the fatal hit (the second chance is declined) or the cap.
RunOutcome PlayRun(const RunSetup& setup, double skill, uint64_t seed);

// Puts the engine, the singletons, the platform services and the profile back to a fresh process.
void ResetProcessState();

// A fresh process as a new install starts it, offline, with the setup's pattern in force and the game's
// random generator seeded; false with *error when the pattern is refused.
bool PrepareProcess(const RunSetup& setup, uint64_t seed, std::string* error);
// Loads the loading scene, from which the game goes on as at a launch.
void LoadFirstScene();

}  // namespace sim
