// Checked scores in the PostgreSQL database the coupons live in (PgCouponStore brings its schema up
// to date), shared by every instance. A small pool of connections of its own; each call borrows
// one. Boarding is one transaction whose insert of the replay's hash decides, in the database,
// which of several instances receiving the same replay boards it.
#pragma once
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "ScoreStore.h"

typedef struct pg_conn PGconn;

namespace zorblast::server {

class PgScoreStore final : public ScoreStore {
 public:
  // nullptr with *error when the database cannot be used or has no score tables yet.
  static std::unique_ptr<PgScoreStore> Open(const std::string& conninfo, int poolSize, std::string* error);
  ~PgScoreStore() override;

  std::optional<Standing> Find(const std::string& replayHash) override;
  Standing Record(const ScoreRecord& record) override;
  Board Top(const std::string& board, int limit, const std::string& install) override;
  std::string DailyKey() override;

 private:
  class Lease;
  PgScoreStore(std::string conninfo, int poolSize) : conninfo_(std::move(conninfo)), poolSize_(poolSize) {}
  PGconn* Acquire();
  void Release(PGconn* conn);

  std::string conninfo_;
  int poolSize_;
  std::string dailyKey_;
  std::mutex mutex_;
  std::condition_variable freed_;
  std::vector<PGconn*> idle_;
  int open_ = 0;
};

}  // namespace zorblast::server
