// A career: one profile played run after run, as a new player's first session goes, buying nothing and
// declining every second chance, so that the balance is all the rubies the game paid. It shows what a
// fresh run cannot: how fast the rubies come and when the player could first afford each purchase.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/sim/SimRun.h"

namespace sim {

// One change of the ruby balance the profile committed.
struct RubiChange {
  double minute = 0;  // minutes of play when it was committed
  int delta = 0;
  int balance = 0;    // after it
  std::string reason; // the profile's reason: drop, mission, attendance, ...
};

struct CareerOutcome {
  bool ok = false;
  std::string error;
  double minutes = 0;             // minutes of play, from the launch (screens and advertisements included)
  int runs = 0;                   // runs that reached the game-over screen
  std::vector<RubiChange> rubies; // in order
  std::vector<std::pair<double, int>> bests;  // (minute, score) at each new best score

  nlohmann::json ToJson() const;
  static CareerOutcome FromJson(const nlohmann::json& j);
};

// Plays one career of `minutes` minutes of play on a fresh profile. The server clock is pinned at the
// start of a local day, so the first day's attendance pays and the day's missions are not replaced.
CareerOutcome PlayCareer(const RunSetup& setup, double skill, uint64_t seed, double minutes);

}  // namespace sim
