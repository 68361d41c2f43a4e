// Process-wide runtime values of the battle: the wave pattern, the emitter's pauses and ramp, the
// free-drop ruby chance, run counters for advertising and the rage points that carry over between
// runs. They survive scene reloads; the remote configuration overwrites the tunables.
#pragma once
#include <string>

#include <nlohmann/json.hpp>

#include "data/Singleton.h"

namespace Kelvaran {

class GameCenter : public Singleton<GameCenter> {
 public:
  // Parses the pattern the profile holds (stored, else packed). A broken stored pattern falls back to
  // the packed one, and a broken packed one to a single soldier group, so a run always has waves.
  void Initialize() override;

  // Replaces the wave pattern when the document passes WavePattern::Validate; otherwise logs one line,
  // describes the problems in *error (when given) and keeps the pattern in force. The emitter takes a
  // new pattern at its next Reset (a restart or a new scene), never in the middle of a walk.
  bool ApplyWavePattern(const nlohmann::json& pattern, std::string* error);

  nlohmann::json wavePattern;
  float waveDelayWeight = 0.2f;
  int gameCount = 0;
  int totalGameCount = 0;
  int rubiDropProbability = 15;
  float delayChangeSubType = 0.8f;
  float delayChangeLV = 1.0f;
  float delayBomber = 0.1f;
  bool bShowFirstInterstitial = false;
  float rageScore = 0;

  // The pattern used when neither the stored nor the packed one is usable.
  static nlohmann::json FallbackPattern();
};

}  // namespace Kelvaran
