// What POST /score answers, apart from HTTP: the player's install and name are checked, the replay
// is played again by a worker (unless these very bytes were boarded before), and only the score the
// worker reached is boarded, on the all-time board and, when the replay's seed is a day's daily
// seed (that day or the one before, for a run begun before midnight), on that day's board.
#pragma once
#include <cstdint>
#include <set>
#include <string>

#include "QueryParams.h"
#include "ReplayChecker.h"
#include "ScoreStore.h"

namespace zorblast::server {

struct ScoreAnswer {
  int status = 200;
  std::string body;
  const char* outcome = "-";
  bool refused = false;  // an attempt the rate limit counts as invalid
  std::string notice;    // for the operator: why a worker gave no answer
};

class ScoreVerifier {
 public:
  // `dataVersions`: the data versions (lowercase hex) whose replays this server boards.
  ScoreVerifier(ScoreStore& store, const ReplayChecker& checker, std::set<std::string> dataVersions)
      : store_(store), checker_(checker), dataVersions_(std::move(dataVersions)) {}

  ScoreAnswer Submit(const QueryParams& query, const std::string& replay, int64_t now);

 private:
  ScoreStore& store_;
  const ReplayChecker& checker_;
  const std::set<std::string> dataVersions_;
};

}  // namespace zorblast::server
