// The coupon store in PostgreSQL, shared by any number of server processes on any hosts.
//
// Each process keeps a small pool of connections; a request thread borrows one for one statement.
// Every statement that touches coupon data is prepared once per connection and run with bound
// parameters. Redemption is one conditional UPDATE ... RETURNING, so the database alone decides
// which of many simultaneous requests gets the last use, across every process.
//
// When the database goes away the store answers Failed (the service sends 503) without waiting
// for it, and reconnects by itself on later requests once it is back.
#pragma once
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "CouponStore.h"

typedef struct pg_conn PGconn;

namespace zorblast::server {

struct PgOptions {
  int poolSize = 8;  // connections per process
  // How long a request waits for a free connection before it is answered Failed.
  std::chrono::milliseconds acquireTimeout{5000};
};

class PgCouponStore final : public CouponStore {
 public:
  // Connects to `conninfo` (a postgresql:// URI or key=value string), creates or migrates the
  // schema and reads the log key; nullptr with *error when the database cannot be used.
  static std::unique_ptr<PgCouponStore> Open(const std::string& conninfo, PgOptions options, std::string* error);
  ~PgCouponStore() override;

  bool Create(const std::vector<Coupon>& coupons, CreateFailure* failure) override;
  std::vector<Coupon> List() override;
  bool Revoke(const std::string& code) override;
  Redemption Redeem(const std::string& code, int64_t now, const std::string& install) override;
  std::string LogKey() override;

  // The schema version this build creates and expects.
  static int SchemaVersion();

 private:
  class Lease;
  PgCouponStore(std::string conninfo, PgOptions options) : conninfo_(std::move(conninfo)), options_(options) {}
  PGconn* Connect(std::string* error);
  PGconn* Acquire(std::string* error);
  void Release(PGconn* conn);

  std::string conninfo_;
  PgOptions options_;
  std::string logKey_;

  std::mutex mutex_;
  std::condition_variable freed_;
  std::vector<PGconn*> idle_;
  int open_ = 0;  // connections that exist, idle or lent
};

// True when `spec` names a PostgreSQL database rather than an SQLite file.
bool IsPostgresUri(const std::string& spec);

}  // namespace zorblast::server
