#include "SqliteCouponStore.h"

#include <openssl/rand.h>
#include <sqlite3.h>

#include <chrono>

namespace zorblast::server {
namespace {

// The schema, one step per version (PRAGMA user_version), brought up to date when a store opens.
// Files made before versions were counted are at 0 and hold step 1's tables already, hence its IF
// NOT EXISTS. Never edit a step that has shipped: add the next one.
const char* const kMigrations[] = {
    // 1: coupons and the log key
    R"sql(
CREATE TABLE IF NOT EXISTS coupons(
  code TEXT PRIMARY KEY NOT NULL,
  rubi INTEGER NOT NULL DEFAULT 0,
  coin INTEGER NOT NULL DEFAULT 0,
  costume_id INTEGER NOT NULL DEFAULT 0,
  max_uses INTEGER NOT NULL DEFAULT 1 CHECK (max_uses >= 1),
  expires_at INTEGER,
  revoked INTEGER NOT NULL DEFAULT 0,
  uses INTEGER NOT NULL DEFAULT 0,
  created_at INTEGER NOT NULL DEFAULT (unixepoch())
) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS meta(key TEXT PRIMARY KEY NOT NULL, value BLOB NOT NULL) WITHOUT ROWID;
)sql",
    // 2: the install of a coupon's last redemption, so that a repeat from it is answered again
    "ALTER TABLE coupons ADD COLUMN install_id TEXT;",
    // 3: checked scores (SqliteScoreStore): the boarded replays, the players' names, their bests
    R"sql(
CREATE TABLE players(install_id TEXT PRIMARY KEY NOT NULL, name TEXT NOT NULL) WITHOUT ROWID;
CREATE TABLE replays(
  hash TEXT PRIMARY KEY NOT NULL,
  install_id TEXT NOT NULL,
  score INTEGER NOT NULL,
  seed TEXT NOT NULL,
  data_version TEXT NOT NULL,
  day TEXT,
  submitted_at INTEGER NOT NULL
) WITHOUT ROWID;
CREATE TABLE bests(
  board TEXT NOT NULL,
  install_id TEXT NOT NULL,
  score INTEGER NOT NULL,
  reached_at INTEGER NOT NULL,
  PRIMARY KEY(board, install_id)
) WITHOUT ROWID;
CREATE INDEX bests_rank ON bests(board, score DESC, reached_at);
)sql",
};
constexpr int kLatest = int(sizeof kMigrations / sizeof kMigrations[0]);

// The one statement that redeems: it counts the use only when every condition holds, so two
// requests for the last use of a code cannot both pass, whatever connection or process they use.
constexpr const char* kRedeem =
    "UPDATE coupons SET uses = uses + 1, install_id = NULLIF(?4, '') "
    "WHERE code = ?1 AND uses < max_uses AND revoked = 0 AND (expires_at IS NULL OR expires_at > ?2) "
    "AND rubi BETWEEN 0 AND ?3 AND coin BETWEEN 0 AND ?3 "
    "RETURNING rubi, coin, costume_id";
constexpr const char* kProbe =
    "SELECT revoked, expires_at, uses, max_uses, rubi, coin, costume_id, install_id FROM coupons WHERE code = ?1";

std::string Message(sqlite3* db) { return db ? sqlite3_errmsg(db) : "out of memory"; }

bool Exec(sqlite3* db, const char* sql, std::string* error) {
  char* message = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
  if (error) *error = message ? message : Message(db);
  sqlite3_free(message);
  return false;
}

// Resets and clears a cached statement when the scope ends, whatever path leaves it.
struct StatementUse {
  sqlite3_stmt* stmt;
  ~StatementUse() {
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
  }
};

void BindText(sqlite3_stmt* stmt, int index, const std::string& text) {
  sqlite3_bind_text(stmt, index, text.data(), int(text.size()), SQLITE_TRANSIENT);
}

std::string ColumnText(sqlite3_stmt* stmt, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
  return text ? std::string(text, size_t(sqlite3_column_bytes(stmt, column))) : std::string();
}

// Brings the file's schema to kLatest in one transaction; the admin commands and servers opening
// it together take turns.
bool Migrate(sqlite3* db, std::string* error) {
  if (!Exec(db, "BEGIN IMMEDIATE", error)) return false;
  const auto fail = [&](const std::string& why) {
    *error = why;
    Exec(db, "ROLLBACK", nullptr);
    return false;
  };
  sqlite3_stmt* stmt = nullptr;
  int current = -1;
  if (sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW)
    current = sqlite3_column_int(stmt, 0);
  sqlite3_finalize(stmt);
  if (current < 0) return fail("cannot read the schema version: " + Message(db));
  if (current > kLatest)
    return fail("the database has schema version " + std::to_string(current) + ", newer than this server's " +
                std::to_string(kLatest) + "; run a newer zorblast-server");
  std::string why;
  for (int v = current + 1; v <= kLatest; ++v)
    if (!Exec(db, kMigrations[v - 1], &why)) return fail("cannot migrate the schema to version " + std::to_string(v) + ": " + why);
  const std::string set = "PRAGMA user_version = " + std::to_string(kLatest);
  if (current != kLatest && !Exec(db, set.c_str(), &why)) return fail("cannot record the schema version: " + why);
  if (!Exec(db, "COMMIT", &why)) return fail("cannot commit the schema: " + why);
  return true;
}

}  // namespace

std::unique_ptr<SqliteCouponStore> SqliteCouponStore::Open(const std::string& path, std::string* error) {
  sqlite3* db = nullptr;
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
  if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
    if (error) *error = path + ": " + Message(db);
    sqlite3_close(db);
    return nullptr;
  }
  std::unique_ptr<SqliteCouponStore> store(new SqliteCouponStore(db));
  sqlite3_busy_timeout(db, 5000);  // the admin commands may write while the server runs
  std::string why;
  if (!Exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA wal_autocheckpoint=0;", &why) ||
      !Migrate(db, &why) || !store->Prepare(&why)) {
    if (error) *error = path + ": " + why;
    return nullptr;
  }
  sqlite3* checkpointer = nullptr;
  if (sqlite3_open_v2(path.c_str(), &checkpointer, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
    if (error) *error = path + ": " + Message(checkpointer);
    sqlite3_close(checkpointer);
    return nullptr;
  }
  // A connection finds the log only once it has read the database.
  Exec(checkpointer, "SELECT count(*) FROM sqlite_schema", nullptr);
  store->checkpointer_ = std::thread([s = store.get(), checkpointer] { s->CheckpointLoop(checkpointer); });
  return store;
}

void SqliteCouponStore::CheckpointLoop(sqlite3* checkpointer) {
  std::unique_lock lock(checkpointMutex_);
  while (!checkpointWake_.wait_for(lock, std::chrono::milliseconds(100), [this] { return closing_; })) {
    lock.unlock();
    // First the bulk, while redemptions go on. Under steady writes this alone never catches up with
    // the end of the log, and the log only starts over once a checkpoint has copied all of it.
    int frames = 0;
    sqlite3_wal_checkpoint_v2(checkpointer, nullptr, SQLITE_CHECKPOINT_PASSIVE, &frames, nullptr);
    if (frames > 0) {
      // Then the few frames written meanwhile, with the serving connection held still, so that the
      // next write starts the log over and it stays at about 100 ms of writes.
      std::lock_guard serving(mutex_);
      sqlite3_wal_checkpoint_v2(checkpointer, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    }
    lock.lock();
  }
  sqlite3_close(checkpointer);
}

SqliteCouponStore::~SqliteCouponStore() {
  if (checkpointer_.joinable()) {
    {
      std::lock_guard lock(checkpointMutex_);
      closing_ = true;
    }
    checkpointWake_.notify_one();
    checkpointer_.join();
  }
  sqlite3_finalize(redeem_);
  sqlite3_finalize(probe_);
  sqlite3_close(db_);
}

bool SqliteCouponStore::Prepare(std::string* error) {
  if (sqlite3_prepare_v3(db_, kRedeem, -1, SQLITE_PREPARE_PERSISTENT, &redeem_, nullptr) != SQLITE_OK ||
      sqlite3_prepare_v3(db_, kProbe, -1, SQLITE_PREPARE_PERSISTENT, &probe_, nullptr) != SQLITE_OK) {
    *error = Message(db_);
    return false;
  }
  // The key of the log tags: made once per database, so tags stay comparable across restarts.
  unsigned char fresh[16];
  if (RAND_bytes(fresh, sizeof fresh) != 1) {
    *error = "no random bytes for the log key";
    return false;
  }
  sqlite3_stmt* stmt = nullptr;
  sqlite3_prepare_v2(db_, "INSERT OR IGNORE INTO meta(key, value) VALUES('log_key', ?1)", -1, &stmt, nullptr);
  sqlite3_bind_blob(stmt, 1, fresh, sizeof fresh, SQLITE_TRANSIENT);
  const int inserted = sqlite3_step(stmt);
  sqlite3_finalize(stmt);
  if (inserted != SQLITE_DONE) {
    *error = Message(db_);
    return false;
  }
  sqlite3_prepare_v2(db_, "SELECT value FROM meta WHERE key = 'log_key'", -1, &stmt, nullptr);
  if (sqlite3_step(stmt) == SQLITE_ROW)
    logKey_.assign(static_cast<const char*>(sqlite3_column_blob(stmt, 0)), size_t(sqlite3_column_bytes(stmt, 0)));
  sqlite3_finalize(stmt);
  if (logKey_.empty()) {
    *error = "no log key in the database";
    return false;
  }
  return true;
}

bool SqliteCouponStore::Create(const std::vector<Coupon>& coupons, CreateFailure* failure) {
  std::lock_guard lock(mutex_);
  std::string why;
  std::string taken;
  if (!Exec(db_, "BEGIN IMMEDIATE", &why)) {
    if (failure) *failure = {why, ""};
    return false;
  }
  sqlite3_stmt* stmt = nullptr;
  sqlite3_prepare_v2(db_,
                     "INSERT INTO coupons(code, rubi, coin, costume_id, max_uses, expires_at, revoked) "
                     "VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7)",
                     -1, &stmt, nullptr);
  bool ok = stmt != nullptr;
  for (const Coupon& c : coupons) {
    if (!ok) break;
    BindText(stmt, 1, c.code);
    sqlite3_bind_int(stmt, 2, c.rubi);
    sqlite3_bind_int(stmt, 3, c.coin);
    sqlite3_bind_int(stmt, 4, c.costumeId);
    sqlite3_bind_int(stmt, 5, c.maxUses);
    if (c.expiresAt)
      sqlite3_bind_int64(stmt, 6, *c.expiresAt);
    else
      sqlite3_bind_null(stmt, 6);
    sqlite3_bind_int(stmt, 7, c.revoked ? 1 : 0);
    const int rc = sqlite3_step(stmt);
    if (rc != SQLITE_DONE) {
      if (sqlite3_extended_errcode(db_) == SQLITE_CONSTRAINT_PRIMARYKEY) taken = c.code;
      why = taken.empty() ? Message(db_) : "a coupon with the code " + taken + " exists";
      ok = false;
    }
    sqlite3_reset(stmt);
  }
  sqlite3_finalize(stmt);
  if (ok && Exec(db_, "COMMIT", &why)) return true;
  if (failure) *failure = {why.empty() ? Message(db_) : why, taken};
  Exec(db_, "ROLLBACK", nullptr);
  return false;
}

std::vector<Coupon> SqliteCouponStore::List() {
  std::lock_guard lock(mutex_);
  std::vector<Coupon> out;
  sqlite3_stmt* stmt = nullptr;
  sqlite3_prepare_v2(db_,
                     "SELECT code, rubi, coin, costume_id, max_uses, expires_at, revoked, uses FROM coupons "
                     "ORDER BY created_at, code",
                     -1, &stmt, nullptr);
  while (stmt && sqlite3_step(stmt) == SQLITE_ROW) {
    Coupon c;
    c.code.assign(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), size_t(sqlite3_column_bytes(stmt, 0)));
    c.rubi = sqlite3_column_int(stmt, 1);
    c.coin = sqlite3_column_int(stmt, 2);
    c.costumeId = sqlite3_column_int(stmt, 3);
    c.maxUses = sqlite3_column_int(stmt, 4);
    if (sqlite3_column_type(stmt, 5) != SQLITE_NULL) c.expiresAt = sqlite3_column_int64(stmt, 5);
    c.revoked = sqlite3_column_int(stmt, 6) != 0;
    c.uses = sqlite3_column_int(stmt, 7);
    out.push_back(std::move(c));
  }
  sqlite3_finalize(stmt);
  return out;
}

bool SqliteCouponStore::Revoke(const std::string& code) {
  std::lock_guard lock(mutex_);
  sqlite3_stmt* stmt = nullptr;
  sqlite3_prepare_v2(db_, "UPDATE coupons SET revoked = 1 WHERE code = ?1", -1, &stmt, nullptr);
  BindText(stmt, 1, code);
  const bool ok = sqlite3_step(stmt) == SQLITE_DONE && sqlite3_changes(db_) == 1;
  sqlite3_finalize(stmt);
  return ok;
}

Redemption SqliteCouponStore::Redeem(const std::string& code, int64_t now, const std::string& install) {
  std::lock_guard lock(mutex_);
  Redemption result;
  {
    StatementUse use{redeem_};
    BindText(redeem_, 1, code);
    sqlite3_bind_int64(redeem_, 2, now);
    sqlite3_bind_int(redeem_, 3, kMaxCouponAmount);
    BindText(redeem_, 4, install);
    const int rc = sqlite3_step(redeem_);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
      result.outcome = Redemption::Outcome::Failed;  // busy or broken: saying "invalid" would be a lie
      return result;
    }
    if (rc == SQLITE_ROW) {
      result.outcome = Redemption::Outcome::Success;
      result.grant.code = code;
      result.grant.rubi = sqlite3_column_int(redeem_, 0);
      result.grant.coin = sqlite3_column_int(redeem_, 1);
      result.grant.costumeId = sqlite3_column_int(redeem_, 2);
      // Stepping to the end finishes the statement, which commits its implicit transaction.
      if (sqlite3_step(redeem_) != SQLITE_DONE) result.outcome = Redemption::Outcome::Failed;
      return result;
    }
  }
  StatementUse use{probe_};
  BindText(probe_, 1, code);
  const int found = sqlite3_step(probe_);
  if (found != SQLITE_ROW) {
    if (found != SQLITE_DONE) result.outcome = Redemption::Outcome::Failed;
    return result;  // unknown
  }
  const bool revoked = sqlite3_column_int(probe_, 0) != 0;
  const bool expired = sqlite3_column_type(probe_, 1) != SQLITE_NULL && sqlite3_column_int64(probe_, 1) <= now;
  const bool usedUp = sqlite3_column_int(probe_, 2) >= sqlite3_column_int(probe_, 3);
  const auto outside = [](sqlite3_int64 amount) { return amount < 0 || amount > kMaxCouponAmount; };
  const bool overBound = outside(sqlite3_column_int64(probe_, 4)) || outside(sqlite3_column_int64(probe_, 5));
  if (revoked) return result;
  if (usedUp && !install.empty() && ColumnText(probe_, 7) == install) {
    result.outcome = Redemption::Outcome::Repeat;
    result.grant.code = code;
    result.grant.rubi = sqlite3_column_int(probe_, 4);
    result.grant.coin = sqlite3_column_int(probe_, 5);
    result.grant.costumeId = sqlite3_column_int(probe_, 6);
    return result;
  }
  if (expired) return result;
  if (overBound)
    result.outcome = Redemption::Outcome::OverBound;
  else if (usedUp)
    result.outcome = Redemption::Outcome::UsedUp;
  return result;
}

std::string SqliteCouponStore::LogKey() { return logKey_; }

}  // namespace zorblast::server
