// The coupon store in one SQLite file (WAL). One connection behind a mutex serves every request
// thread: per-thread connections were slower at the tail and let the write-ahead log grow without
// bound under load.
//
// Checkpoints (copying the log back into the database) run on a thread of their own with a second
// connection that serves no request: an automatic checkpoint inside a redemption stalled every
// request queued behind the mutex for milliseconds, once per thousand writes. The thread holds the
// mutex only to copy the last few frames, which lets the log start over and keeps it small.
#pragma once
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "CouponStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace zorblast::server {

class SqliteCouponStore final : public CouponStore {
 public:
  // Opens (creating when needed) the database at `path`; nullptr with *error on failure.
  static std::unique_ptr<SqliteCouponStore> Open(const std::string& path, std::string* error);
  ~SqliteCouponStore() override;

  bool Create(const std::vector<Coupon>& coupons, CreateFailure* failure) override;
  std::vector<Coupon> List() override;
  bool Revoke(const std::string& code) override;
  Redemption Redeem(const std::string& code, int64_t now, const std::string& install) override;
  std::string LogKey() override;

 private:
  explicit SqliteCouponStore(sqlite3* db) : db_(db) {}
  bool Prepare(std::string* error);
  void CheckpointLoop(sqlite3* checkpointer);

  std::mutex mutex_;
  sqlite3* db_;
  sqlite3_stmt* redeem_ = nullptr;  // the conditional UPDATE ... RETURNING
  sqlite3_stmt* probe_ = nullptr;   // why a redemption was refused
  std::string logKey_;

  std::mutex checkpointMutex_;
  std::condition_variable checkpointWake_;
  bool closing_ = false;
  std::thread checkpointer_;
};

}  // namespace zorblast::server
