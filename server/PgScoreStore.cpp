/*
 * Stores and ranks checked scores through libpq. Open settles the daily key and confirms the
 * tables; Find, Record and Top then each borrow a pooled connection through a Lease, send bound
 * parameters and turn the rows into a Standing or a Board. One mutex guards the idle list and the
 * count of open connections, and it is not held while connecting or running a statement. Failures
 * come back as values: an empty optional, a Standing left at Failed, or a Board whose ok is false.
 */
#include "PgScoreStore.h"

#include <libpq-fe.h>
#include <openssl/rand.h>

#include <chrono>
#include <cstdlib>

namespace zorblast::server {
namespace {

// Owns one result.
struct Result {
  PGresult* r;
  explicit Result(PGresult* result) : r(result) {}
  ~Result() { PQclear(r); }
  Result(const Result&) = delete;
  Result& operator=(const Result&) = delete;
  bool ok() const {
    const auto s = PQresultStatus(r);
    return s == PGRES_COMMAND_OK || s == PGRES_TUPLES_OK;
  }
  int rows() const { return PQntuples(r); }
  // Takes the length from libpq instead of stopping at a zero byte, because the daily key is read
  // as raw binary.
  std::string text(int row, int col) const { return std::string(PQgetvalue(r, row, col), size_t(PQgetlength(r, row, col))); }
  int64_t whole(int row, int col) const { return std::strtoll(PQgetvalue(r, row, col), nullptr, 10); }
};

// Every parameter as text: the statements cast what they need.
Result Query(PGconn* conn, const char* sql, const std::vector<std::string>& params = {}) {
  std::vector<const char*> values;
  for (const auto& p : params) values.push_back(p.c_str());
  return Result(PQexecParams(conn, sql, int(values.size()), nullptr, values.data(), nullptr, nullptr, 0));
}

PGconn* Connect(const std::string& conninfo) {
  // When libpq expands conninfo from dbname, later keywords win, so the 3 second timeout and the
  // application name are defaults that conninfo may override.
  const char* keys[] = {"connect_timeout", "application_name", "dbname", nullptr};
  const char* values[] = {"3", "zorblast-server", conninfo.c_str(), nullptr};
  PGconn* conn = PQconnectdbParams(keys, values, 1);
  if (PQstatus(conn) == CONNECTION_OK) {
    PQsetNoticeProcessor(conn, [](void*, const char*) {}, nullptr);
    return conn;
  }
  PQfinish(conn);
  return nullptr;
}

// Counts strictly higher scores, so equal bests share a rank: 900, 700, 700, 500 rank 1, 2, 2, 4.
// The literal 'all' has to stay equal to kAllTimeBoard, which Record writes.
constexpr const char* kStanding =
    "SELECT b.score, (SELECT count(*) FROM bests c WHERE c.board = b.board AND c.score > b.score) + 1 "
    "FROM bests b WHERE b.board = 'all' AND b.install_id = $1";

// Fills only best and rank, and leaves standing untouched when the query fails or the player has
// no all-time row; the caller sets score and outcome.
bool StandingOf(PGconn* conn, const std::string& install, Standing& standing) {
  Result r = Query(conn, kStanding, {install});
  if (!r.ok() || r.rows() != 1) return false;
  standing.best = r.whole(0, 0);
  standing.rank = r.whole(0, 1);
  return true;
}

}  // namespace

// Ties a borrowed connection to a scope, so early returns hand it back too. get() is null when
// Acquire gave up, and then nothing is released.
class PgScoreStore::Lease {
 public:
  explicit Lease(PgScoreStore& store) : store_(store), conn_(store.Acquire()) {}
  ~Lease() {
    if (conn_) store_.Release(conn_);
  }
  Lease(const Lease&) = delete;
  Lease& operator=(const Lease&) = delete;
  PGconn* get() const { return conn_; }

 private:
  PgScoreStore& store_;
  PGconn* conn_;
};

PGconn* PgScoreStore::Acquire() {
  std::unique_lock lock(mutex_);
  // Fixed before the loop, so waking to find the connection already taken does not start the five
  // seconds again.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (idle_.empty() && open_ >= poolSize_)
    if (freed_.wait_until(lock, deadline) == std::cv_status::timeout && idle_.empty() && open_ >= poolSize_)
      return nullptr;
  if (!idle_.empty()) {
    PGconn* conn = idle_.back();
    idle_.pop_back();
    if (PQstatus(conn) == CONNECTION_OK) return conn;
    PQfinish(conn);
    --open_;
  }
  // Claims the place before unlocking, so other threads cannot push the pool past poolSize_ while
  // this one connects without holding the mutex. A failed connect gives the place back.
  ++open_;
  lock.unlock();
  PGconn* conn = Connect(conninfo_);
  if (!conn) {
    lock.lock();
    --open_;
    freed_.notify_one();
  }
  return conn;
}

// Keeps a connection only when it is healthy and outside a transaction, or the next borrower would
// inherit an unfinished one. A waiter is woken either way, since a free place also lets Acquire go
// on.
void PgScoreStore::Release(PGconn* conn) {
  const bool reusable = PQstatus(conn) == CONNECTION_OK && PQtransactionStatus(conn) == PQTRANS_IDLE;
  if (!reusable) PQfinish(conn);
  std::lock_guard lock(mutex_);
  if (reusable)
    idle_.push_back(conn);
  else
    --open_;
  freed_.notify_one();
}

// Closes idle connections only, so no Lease may be outstanding when the store is destroyed.
PgScoreStore::~PgScoreStore() {
  for (PGconn* conn : idle_) PQfinish(conn);
}

std::unique_ptr<PgScoreStore> PgScoreStore::Open(const std::string& conninfo, int poolSize, std::string* error) {
  std::unique_ptr<PgScoreStore> store(new PgScoreStore(conninfo, std::max(1, poolSize)));
  // Declared after store, so on an early return the connection goes back before the store's
  // destructor closes it.
  Lease lease(*store);
  PGconn* conn = lease.get();
  if (!conn) {
    if (error) *error = "cannot connect for the scores";
    return nullptr;
  }
  unsigned char fresh[32];
  if (RAND_bytes(fresh, sizeof fresh) != 1) {
    if (error) *error = "no random bytes for the daily key";
    return nullptr;
  }
  {
    const char* value[] = {reinterpret_cast<const char*>(fresh)};
    const int length[] = {int(sizeof fresh)};
    const int binary[] = {1};
    Result r(PQexecParams(conn, "INSERT INTO meta(key, value) VALUES('daily_key', $1) ON CONFLICT DO NOTHING", 1,
                          nullptr, value, length, binary, 0));
    if (!r.ok()) {
      if (error) *error = "the database has no score tables (open it as a coupon store first)";
      return nullptr;
    }
  }
  // Reads the stored key instead of keeping fresh: where a key already existed, the insert did
  // nothing and fresh is discarded.
  Result key(PQexecParams(conn, "SELECT value FROM meta WHERE key = 'daily_key'", 0, nullptr, nullptr, nullptr, nullptr, 1));
  Result tables = Query(conn, "SELECT count(*) FROM pg_tables WHERE tablename IN ('players', 'replays', 'bests')");
  if (!key.ok() || key.rows() != 1 || !tables.ok() || tables.whole(0, 0) != 3) {
    if (error) *error = "the database has no score tables (open it as a coupon store first)";
    return nullptr;
  }
  store->dailyKey_ = key.text(0, 0);
  return store;
}

std::string PgScoreStore::DailyKey() { return dailyKey_; }

std::optional<Standing> PgScoreStore::Find(const std::string& replayHash) {
  Lease lease(*this);
  if (!lease.get()) return std::nullopt;
  Result r = Query(lease.get(), "SELECT score, install_id FROM replays WHERE hash = $1", {replayHash});
  if (!r.ok() || r.rows() != 1) return std::nullopt;
  Standing standing;
  standing.outcome = Standing::Outcome::Duplicate;
  standing.score = r.whole(0, 0);
  if (!StandingOf(lease.get(), r.text(0, 1), standing)) return std::nullopt;
  return standing;
}

Standing PgScoreStore::Record(const ScoreRecord& record) {
  Lease lease(*this);
  PGconn* conn = lease.get();
  if (!conn) return {};
  // Rolling back leaves the connection fit for Release to keep, and the new Standing drops fields
  // already filled in.
  const auto failed = [conn] {
    Result(PQexec(conn, "ROLLBACK"));
    return Standing{};
  };
  if (!Result(PQexec(conn, "BEGIN")).ok()) return failed();
  Standing standing;
  // A second instance inserting the same hash waits for this transaction and then inserts nothing.
  Result inserted = Query(conn,
                          "INSERT INTO replays(hash, install_id, score, seed, data_version, day, submitted_at) "
                          "VALUES($1, $2, $3::bigint, $4::numeric, $5, NULLIF($6, ''), $7::bigint) "
                          "ON CONFLICT (hash) DO NOTHING RETURNING hash",
                          {record.replayHash, record.install, std::to_string(record.score), std::to_string(record.seed),
                           record.dataVersion, record.day, std::to_string(record.at)});
  if (!inserted.ok()) return failed();
  // No returned row means the hash was already there: name and bests stay as they are, and the
  // first sender's standing is reported.
  if (inserted.rows() == 0) {
    Result first = Query(conn, "SELECT score, install_id FROM replays WHERE hash = $1", {record.replayHash});
    if (!first.ok() || first.rows() != 1) return failed();
    standing.score = first.whole(0, 0);
    if (!StandingOf(conn, first.text(0, 1), standing)) return failed();
    if (!Result(PQexec(conn, "COMMIT")).ok()) return failed();
    standing.outcome = Standing::Outcome::Duplicate;
    return standing;
  }
  if (!Query(conn,
             "INSERT INTO players(install_id, name) VALUES($1, $2) "
             "ON CONFLICT (install_id) DO UPDATE SET name = excluded.name",
             {record.install, record.name})
           .ok())
    return failed();
  // Each board is raised on its own: with bests of 900 all-time and 500 today, a 700 changes only
  // today's. An equal score changes nothing, which keeps the earlier reached_at that Top uses to
  // order ties.
  std::vector<std::string> boards = {kAllTimeBoard};
  if (!record.day.empty()) boards.push_back(record.day);
  for (const std::string& board : boards)
    if (!Query(conn,
               "INSERT INTO bests(board, install_id, score, reached_at) VALUES($1, $2, $3::bigint, $4::bigint) "
               "ON CONFLICT (board, install_id) DO UPDATE SET score = excluded.score, reached_at = excluded.reached_at "
               "WHERE excluded.score > bests.score",
               {board, record.install, std::to_string(record.score), std::to_string(record.at)})
             .ok())
      return failed();
  standing.score = record.score;
  // Runs before COMMIT, where the transaction sees its own writes. A 700 under a best of 900
  // reports score 700 and best 900.
  if (!StandingOf(conn, record.install, standing)) return failed();
  if (!Result(PQexec(conn, "COMMIT")).ok()) return failed();
  standing.outcome = Standing::Outcome::Recorded;
  return standing;
}

Board PgScoreStore::Top(const std::string& board, int limit, const std::string& install) {
  Lease lease(*this);
  if (!lease.get()) return {};
  Board result;
  Result top = Query(lease.get(),
                     "SELECT (SELECT count(*) FROM bests c WHERE c.board = b.board AND c.score > b.score) + 1, p.name, "
                     "b.score FROM bests b JOIN players p ON p.install_id = b.install_id WHERE b.board = $1 "
                     "ORDER BY b.score DESC, b.reached_at, b.install_id LIMIT $2::integer",
                     {board, std::to_string(limit)});
  if (!top.ok()) return {};
  for (int i = 0; i < top.rows(); ++i) result.top.push_back({top.whole(i, 0), top.text(i, 1), top.whole(i, 2)});
  // Asked separately because the caller may rank below limit. Having no row is a normal answer
  // that leaves caller empty; a failed query discards the whole board.
  if (!install.empty()) {
    Result mine = Query(lease.get(),
                        "SELECT (SELECT count(*) FROM bests c WHERE c.board = b.board AND c.score > b.score) + 1, "
                        "p.name, b.score FROM bests b JOIN players p ON p.install_id = b.install_id "
                        "WHERE b.board = $1 AND b.install_id = $2",
                        {board, install});
    if (!mine.ok()) return {};
    if (mine.rows() == 1) result.caller = BoardEntry{mine.whole(0, 0), mine.text(0, 1), mine.whole(0, 2)};
  }
  result.ok = true;
  return result;
}

}  // namespace zorblast::server
