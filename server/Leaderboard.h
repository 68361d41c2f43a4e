// What GET /leaderboard and GET /daily answer, apart from HTTP.
#pragma once
#include <cstdint>
#include <string>

#include "QueryParams.h"
#include "ScoreStore.h"

namespace zorblast::server {

struct BoardAnswer {
  int status = 200;
  std::string body;
  const char* outcome = "-";
};

class Leaderboard {
 public:
  explicit Leaderboard(ScoreStore& store) : store_(store) {}

  // board=all|daily, date=YYYY-MM-DD (daily only; default the current UTC day), install=ID (optional):
  // the top entries and the install's own.
  BoardAnswer Top(const QueryParams& query, int64_t now);
  // The current UTC day's seed.
  BoardAnswer Daily(int64_t now);

 private:
  ScoreStore& store_;
};

}  // namespace zorblast::server
