/*
 * Keeps boarded replays, player names and best scores in a SQLite file whose tables the coupon
 * store creates, so that store has to open the file first. One connection behind a mutex serves
 * lookups, writes and board listings. Record writes a replay, its player's name and the bests in
 * one transaction; Find and Record both fill in best and rank through StandingOf. Ranks are not
 * stored but counted on each read, so a new best needs no other row updated.
 */
#include "SqliteScoreStore.h"

#include <openssl/rand.h>
#include <sqlite3.h>

#include <vector>

namespace zorblast::server {
namespace {

// A statement prepared for one use, finalised whatever path leaves the scope.
class Statement {
 public:
  // When preparing fails, `stmt_` stays null and Step reports SQLITE_ERROR, so callers can chain
  // the binds and check only the result of Step.
  Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  explicit operator bool() const { return stmt_ != nullptr; }
  Statement& Text(int index, const std::string& text) {
    // SQLITE_TRANSIENT has SQLite copy the bytes during the call, so a temporary such as the
    // seed's text may be gone before Step runs.
    sqlite3_bind_text(stmt_, index, text.data(), int(text.size()), SQLITE_TRANSIENT);
    return *this;
  }
  Statement& Blob(int index, const void* bytes, int size) {
    sqlite3_bind_blob(stmt_, index, bytes, size, SQLITE_TRANSIENT);
    return *this;
  }
  Statement& Int(int index, int64_t value) {
    sqlite3_bind_int64(stmt_, index, value);
    return *this;
  }
  int Step() { return stmt_ ? sqlite3_step(stmt_) : SQLITE_ERROR; }
  int64_t Column(int column) const { return sqlite3_column_int64(stmt_, column); }
  // The length comes from SQLite rather than from a terminator, so zero bytes inside the daily key
  // survive. NULL reads as an empty string.
  std::string ColumnText(int column) const {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    return text ? std::string(text, size_t(sqlite3_column_bytes(stmt_, column))) : std::string();
  }

 private:
  sqlite3_stmt* stmt_ = nullptr;
};

bool Exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

}  // namespace

std::unique_ptr<SqliteScoreStore> SqliteScoreStore::Open(const std::string& path, std::string* error) {
  sqlite3* db = nullptr;
  // Without SQLITE_OPEN_CREATE a missing file is an error instead of a new, empty database.
  // NOMUTEX leaves it to `mutex_` to keep threads apart on this connection.
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
    if (error) *error = path + ": " + (db ? sqlite3_errmsg(db) : "out of memory");
    sqlite3_close(db);
    return nullptr;
  }
  // From here the store owns the connection, so the early returns below close it through the
  // destructor.
  std::unique_ptr<SqliteScoreStore> store(new SqliteScoreStore(db));
  sqlite3_busy_timeout(db, 5000);
  // Checkpoints are the coupon store's, on its own thread, never inside a request.
  Exec(db, "PRAGMA synchronous=NORMAL; PRAGMA wal_autocheckpoint=0;");
  unsigned char fresh[32];
  if (RAND_bytes(fresh, sizeof fresh) != 1) {
    if (error) *error = "no random bytes for the daily key";
    return nullptr;
  }
  {
    // An existing key wins and the fresh bytes are dropped, so the daily key stays the same across
    // restarts. If the meta table is absent, preparing fails and Open stops here.
    Statement insert(db, "INSERT OR IGNORE INTO meta(key, value) VALUES('daily_key', ?1)");
    if (insert.Blob(1, fresh, int(sizeof fresh)).Step() != SQLITE_DONE) {
      if (error) *error = path + ": cannot keep the daily key: " + sqlite3_errmsg(db);
      return nullptr;
    }
  }
  Statement read(db, "SELECT value FROM meta WHERE key = 'daily_key'");
  if (read.Step() == SQLITE_ROW) store->dailyKey_ = read.ColumnText(0);
  // Catches a file that has the meta table but not yet the score tables.
  Statement tables(db, "SELECT count(*) FROM sqlite_schema WHERE name IN ('players', 'replays', 'bests')");
  if (store->dailyKey_.empty() || tables.Step() != SQLITE_ROW || tables.Column(0) != 3) {
    if (error) *error = path + ": the database has no score tables (open it as a coupon store first)";
    return nullptr;
  }
  return store;
}

// Statements live only inside the methods, so none is left open to make the close fail.
SqliteScoreStore::~SqliteScoreStore() { sqlite3_close(db_); }

std::string SqliteScoreStore::DailyKey() { return dailyKey_; }

// The caller must hold `mutex_`. Rank is one more than the number of strictly higher all-time
// scores, so 900, 700, 700, 500 rank 1, 2, 2, 4. Only best and rank are set; a missing row and a
// database error both give false.
bool SqliteScoreStore::StandingOf(const std::string& install, Standing& standing) {
  Statement best(db_,
                 "SELECT b.score, (SELECT count(*) FROM bests c WHERE c.board = b.board AND c.score > b.score) + 1 "
                 "FROM bests b WHERE b.board = ?1 AND b.install_id = ?2");
  best.Text(1, kAllTimeBoard).Text(2, install);
  if (best.Step() != SQLITE_ROW) return false;
  standing.best = best.Column(0);
  standing.rank = best.Column(1);
  return true;
}

std::optional<Standing> SqliteScoreStore::Find(const std::string& replayHash) {
  std::lock_guard lock(mutex_);
  Statement find(db_, "SELECT score, install_id FROM replays WHERE hash = ?1");
  find.Text(1, replayHash);
  if (find.Step() != SQLITE_ROW) return std::nullopt;
  Standing standing;
  standing.outcome = Standing::Outcome::Duplicate;
  standing.score = find.Column(0);
  if (!StandingOf(find.ColumnText(1), standing)) return std::nullopt;
  return standing;
}

Standing SqliteScoreStore::Record(const ScoreRecord& record) {
  std::lock_guard lock(mutex_);
  Standing standing;
  // Takes the write lock up front, so a file that stays busy fails here, with nothing to roll
  // back.
  if (!Exec(db_, "BEGIN IMMEDIATE")) return standing;
  // The outcome is set only once COMMIT has succeeded, so unsaved work is never reported as
  // recorded. A failed COMMIT can leave the transaction open, which would make the next BEGIN
  // fail, hence the ROLLBACK.
  const auto done = [&](Standing::Outcome outcome) {
    if (!Exec(db_, "COMMIT")) {
      Exec(db_, "ROLLBACK");
      return Standing{};
    }
    standing.outcome = outcome;
    return standing;
  };
  const auto failed = [&] {
    Exec(db_, "ROLLBACK");
    return Standing{};
  };
  {
    Statement insert(db_,
                     "INSERT INTO replays(hash, install_id, score, seed, data_version, day, submitted_at) "
                     "VALUES(?1, ?2, ?3, ?4, ?5, NULLIF(?6, ''), ?7) ON CONFLICT(hash) DO NOTHING");
    insert.Text(1, record.replayHash).Text(2, record.install).Int(3, record.score);
    insert.Text(4, std::to_string(record.seed)).Text(5, record.dataVersion).Text(6, record.day).Int(7, record.at);
    if (insert.Step() != SQLITE_DONE) return failed();
  }
  // No row changed means the hash was already there, for instance when two requests with the same
  // bytes both missed in Find. The answer then comes from the stored row, and name and bests stay
  // as they were.
  if (sqlite3_changes(db_) == 0) {
    Statement first(db_, "SELECT score, install_id FROM replays WHERE hash = ?1");
    first.Text(1, record.replayHash);
    if (first.Step() != SQLITE_ROW) return failed();
    standing.score = first.Column(0);
    if (!StandingOf(first.ColumnText(1), standing)) return failed();
    return done(Standing::Outcome::Duplicate);
  }
  // The latest name replaces the old one, and since Top joins on this table it shows on every
  // board at once.
  Statement player(db_,
                   "INSERT INTO players(install_id, name) VALUES(?1, ?2) "
                   "ON CONFLICT(install_id) DO UPDATE SET name = excluded.name");
  player.Text(1, record.install).Text(2, record.name);
  if (player.Step() != SQLITE_DONE) return failed();
  std::vector<std::string> boards = {kAllTimeBoard};
  if (!record.day.empty()) boards.push_back(record.day);
  for (const std::string& board : boards) {
    // An equal or lower score changes nothing yet still ends in SQLITE_DONE. With a best of 700
    // reached at 100, another 700 at 200 keeps the time 100 and so its place among ties, while 800
    // at 200 replaces both values.
    Statement best(db_,
                   "INSERT INTO bests(board, install_id, score, reached_at) VALUES(?1, ?2, ?3, ?4) "
                   "ON CONFLICT(board, install_id) DO UPDATE SET score = excluded.score, reached_at = excluded.reached_at "
                   "WHERE excluded.score > bests.score");
    best.Text(1, board).Text(2, record.install).Int(3, record.score).Int(4, record.at);
    if (best.Step() != SQLITE_DONE) return failed();
  }
  standing.score = record.score;
  if (!StandingOf(record.install, standing)) return failed();
  return done(Standing::Outcome::Recorded);
}

// Players with equal scores share a rank and are listed by who reached it first, then by install,
// so the order is stable. SQLite takes a negative limit as no limit.
Board SqliteScoreStore::Top(const std::string& board, int limit, const std::string& install) {
  std::lock_guard lock(mutex_);
  Board result;
  Statement top(db_,
                "SELECT (SELECT count(*) FROM bests c WHERE c.board = b.board AND c.score > b.score) + 1, p.name, b.score "
                "FROM bests b JOIN players p ON p.install_id = b.install_id WHERE b.board = ?1 "
                "ORDER BY b.score DESC, b.reached_at, b.install_id LIMIT ?2");
  top.Text(1, board).Int(2, limit);
  int rc;
  while ((rc = top.Step()) == SQLITE_ROW) result.top.push_back({top.Column(0), top.ColumnText(1), top.Column(2)});
  // An error partway discards the rows read so far rather than passing off a partial board as
  // complete.
  if (rc != SQLITE_DONE) return Board{};
  if (!install.empty()) {
    // Looks the caller up separately, so the entry is found even below the limit. Having no score
    // on this board is no error: `caller` is just left unset.
    Statement mine(db_,
                   "SELECT (SELECT count(*) FROM bests c WHERE c.board = b.board AND c.score > b.score) + 1, p.name, "
                   "b.score FROM bests b JOIN players p ON p.install_id = b.install_id "
                   "WHERE b.board = ?1 AND b.install_id = ?2");
    mine.Text(1, board).Text(2, install);
    rc = mine.Step();
    if (rc == SQLITE_ROW) result.caller = BoardEntry{mine.Column(0), mine.ColumnText(1), mine.Column(2)};
    else if (rc != SQLITE_DONE) return Board{};
  }
  result.ok = true;
  return result;
}

}  // namespace zorblast::server
