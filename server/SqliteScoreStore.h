// Checked scores in the coupons' SQLite file, on a connection of their own behind a mutex (the
// coupon store keeps its connection and its checkpoints; the log is shared).
#pragma once
#include <memory>
#include <mutex>
#include <string>

#include "ScoreStore.h"

struct sqlite3;

namespace zorblast::server {

class SqliteScoreStore final : public ScoreStore {
 public:
  // Opens the file a SqliteCouponStore has opened (and so brought to the current schema); nullptr
  // with *error when it cannot.
  static std::unique_ptr<SqliteScoreStore> Open(const std::string& path, std::string* error);
  ~SqliteScoreStore() override;

  std::optional<Standing> Find(const std::string& replayHash) override;
  Standing Record(const ScoreRecord& record) override;
  Board Top(const std::string& board, int limit, const std::string& install) override;
  std::string DailyKey() override;

 private:
  explicit SqliteScoreStore(sqlite3* db) : db_(db) {}
  // The all-time standing of `install` with a replay of `score`; false when the store fails.
  bool StandingOf(const std::string& install, Standing& standing);

  std::mutex mutex_;
  sqlite3* db_;
  std::string dailyKey_;
};

}  // namespace zorblast::server
