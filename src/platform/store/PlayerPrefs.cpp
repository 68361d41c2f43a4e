#include "platform/store/PlayerPrefs.h"

#include <sqlite3.h>

#include <cstdio>
#include <cstring>
#include <condition_variable>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <thread>

#include "platform/services/Application.h"

namespace engine {
namespace {
namespace fs = std::filesystem;

// A session that never calls Save() still gets its WAL folded back once it holds this many pages (about
// 16 MiB), by a checkpoint on a thread of its own so the frame that crosses the line does not pay for it.
// That checkpoint catches up between two writes a frame apart; writes in a tight loop can outrun it, so at
// four times the limit the writer checkpoints itself, once, as the price of such a loop.
constexpr int kWalPageLimit = 4096;
constexpr int kWalPageCeiling = 4 * kWalPageLimit;

// Runs PASSIVE checkpoints on its own connection and thread. In WAL mode a checkpoint and the main
// connection's writes proceed side by side, so the main thread never waits for the copy or its fsync.
class Checkpointer {
 public:
  // A process that ends without PlayerPrefs::Close() must still not leave the thread running.
  ~Checkpointer() { Stop(); }
  // Main thread, from the WAL hook: asks for one checkpoint; starts the thread on first use.
  void Request(const std::string& path) {
    {
      std::lock_guard lock(mutex_);
      requested_ = true;
    }
    if (!thread_.joinable()) thread_ = std::thread([this, path] { Run(path); });
    wake_.notify_one();
  }
  // Main thread: waits for a running checkpoint to end and stops the thread.
  void Stop() {
    if (!thread_.joinable()) return;
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    wake_.notify_one();
    thread_.join();
    stop_ = requested_ = false;
  }

 private:
  void Run(const std::string& path) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
      // Not the last connection to close, but never let it be the one that checkpoints on close.
      sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
      // A connection learns that the file is in WAL mode only when it first reads it; until then it
      // answers checkpoints with "not in WAL mode".
      sqlite3_exec(db, "PRAGMA schema_version", nullptr, nullptr, nullptr);
      std::unique_lock lock(mutex_);
      while (true) {
        wake_.wait(lock, [&] { return requested_ || stop_; });
        if (stop_) break;
        requested_ = false;
        lock.unlock();
        sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        lock.lock();
      }
    }
    sqlite3_close_v2(db);
  }

  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool requested_ = false;
  bool stop_ = false;
};

struct Statement {
  sqlite3_stmt* stmt = nullptr;
  const char* sql;
};

struct Store {
  sqlite3* db = nullptr;
  std::string path;
  int batchDepth = 0;
  bool reportedWriteError = false;
  Checkpointer checkpointer;
  Statement get{nullptr, "SELECT value FROM prefs WHERE key = ?1"};
  Statement set{nullptr,
                "INSERT INTO prefs(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value"};
  Statement has{nullptr, "SELECT 1 FROM prefs WHERE key = ?1"};
  Statement del{nullptr, "DELETE FROM prefs WHERE key = ?1"};
  Statement delAll{nullptr, "DELETE FROM prefs"};
  Statement begin{nullptr, "BEGIN"};
  Statement commit{nullptr, "COMMIT"};
  Statement* all[7] = {&get, &set, &has, &del, &delAll, &begin, &commit};
};
Store& S() {
  static Store s;
  return s;
}

// Why an open failed decides what happens to the file: only a file that is not a database is moved aside;
// a locked or unwritable one is left alone.
enum class OpenResult { kOk, kUnreadable, kUnavailable };

struct OpenFailure {
  OpenResult result = OpenResult::kOk;
  std::string reason;
};

bool IsUnreadableCode(int code) {
  const int primary = code & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

void CloseHandle(Store& s) {
  for (Statement* st : s.all) {
    sqlite3_finalize(st->stmt);
    st->stmt = nullptr;
  }
  if (s.db) sqlite3_close_v2(s.db);
  s.db = nullptr;
}

int WalHook(void* store, sqlite3* db, const char*, int pages) {
  Store& s = *static_cast<Store*>(store);
  if (pages >= kWalPageCeiling) {
    sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
  } else if (pages >= kWalPageLimit) {
    s.checkpointer.Request(s.path);
  }
  return SQLITE_OK;
}

// A database file is empty (SQLite writes its header with the first table) or starts with the header;
// anything else is not one, and SQLite is not even allowed to open it.
bool HasDatabaseHeader(const std::string& path) {
  if (path == ":memory:") return true;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return true;  // absent (SQLite creates it) or unreadable (SQLite says why)
  char header[16] = {};
  const size_t n = std::fread(header, 1, sizeof header, f);
  std::fclose(f);
  return n == 0 || (n == sizeof header && std::memcmp(header, "SQLite format 3", 16) == 0);
}

OpenFailure OpenAt(Store& s, const std::string& path) {
  OpenFailure f;
  const auto fail = [&](OpenResult r, int code) {
    f.result = r;
    f.reason = s.db ? sqlite3_errmsg(s.db) : sqlite3_errstr(code);
    CloseHandle(s);
    return f;
  };
  if (!HasDatabaseHeader(path)) {
    f.result = OpenResult::kUnreadable;
    f.reason = "no SQLite header";
    return f;
  }
  int rc = sqlite3_open_v2(path.c_str(), &s.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) return fail(IsUnreadableCode(rc) ? OpenResult::kUnreadable : OpenResult::kUnavailable, rc);
  sqlite3_extended_result_codes(s.db, 1);
  // Until the file is known to be good, closing must not fold its WAL into it or delete the WAL: both
  // belong to the evidence that is moved aside.
  sqlite3_db_config(s.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

  // journal_mode is the first statement that reads the file header, so a file of garbage fails here.
  const char* setup =
      "PRAGMA journal_mode = WAL;"
      "PRAGMA synchronous = NORMAL;"
      "PRAGMA wal_autocheckpoint = 0;"
      // A WAL that grew in a long session shrinks back to this size (bytes) when it restarts.
      "PRAGMA journal_size_limit = 4194304;"
      "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID;";
  rc = sqlite3_exec(s.db, setup, nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return fail(IsUnreadableCode(rc) ? OpenResult::kUnreadable : OpenResult::kUnavailable, rc);

  // A file with a valid header can still have damaged pages; the profile is small, so checking is cheap.
  std::string verdict;
  rc = sqlite3_exec(
      s.db, "PRAGMA quick_check",
      [](void* out, int, char** values, char**) {
        *static_cast<std::string*>(out) = values[0] ? values[0] : "";
        return 0;
      },
      &verdict, nullptr);
  if (rc != SQLITE_OK) return fail(IsUnreadableCode(rc) ? OpenResult::kUnreadable : OpenResult::kUnavailable, rc);
  if (verdict != "ok") {
    f.result = OpenResult::kUnreadable;
    f.reason = "integrity check: " + verdict;
    CloseHandle(s);
    return f;
  }
  for (Statement* st : s.all) {
    rc = sqlite3_prepare_v3(s.db, st->sql, -1, SQLITE_PREPARE_PERSISTENT, &st->stmt, nullptr);
    // A database of some other program, with a "prefs" table of another shape, is no profile either.
    if (rc != SQLITE_OK) return fail(OpenResult::kUnreadable, rc);
  }
  sqlite3_db_config(s.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  // Save() may meet a background checkpoint still running; it waits for it rather than skip the flush.
  sqlite3_busy_timeout(s.db, 5000);
  sqlite3_wal_hook(s.db, WalHook, &s);
  s.path = path;
  return f;
}

std::string UtcStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
  return buf;
}

// Moves the bad file and its WAL companions aside under one fresh name; returns that name, or "" when
// the file could not be moved.
std::string MoveAside(const std::string& path) {
  std::string target = path + ".corrupt-" + UtcStamp();
  std::error_code ec;
  for (int n = 2; fs::exists(target, ec); ++n) target = path + ".corrupt-" + UtcStamp() + "-" + std::to_string(n);
  fs::rename(path, target, ec);
  if (ec) return {};
  for (const char* suffix : {"-wal", "-shm"}) {
    std::error_code companion;
    if (fs::exists(path + suffix, companion)) fs::rename(path + suffix, target + suffix, companion);
  }
  return target;
}

void OpenInMemory(Store& s) {
  if (OpenAt(s, ":memory:").result != OpenResult::kOk) {
    std::fprintf(stderr, "zorblast: SQLite cannot even open an in-memory database; the profile is unusable\n");
    std::abort();
  }
}

void OpenOrRecover(Store& s, const std::string& path) {
  OpenFailure f = OpenAt(s, path);
  if (f.result == OpenResult::kUnreadable) {
    const std::string moved = MoveAside(path);
    if (!moved.empty()) {
      std::fprintf(stderr,
                   "zorblast: the profile %s is not a readable database (%s); moved it to %s and started an "
                   "empty profile\n",
                   path.c_str(), f.reason.c_str(), moved.c_str());
      f = OpenAt(s, path);
    } else {
      f.reason += "; moving it aside failed too";
      f.result = OpenResult::kUnavailable;
    }
  }
  if (f.result != OpenResult::kOk) {
    std::fprintf(stderr,
                 "zorblast: cannot use the profile %s (%s); this session keeps the profile in memory only\n",
                 path.c_str(), f.reason.c_str());
    OpenInMemory(s);
  }
}

Store& Db() {
  Store& s = S();
  if (!s.db) OpenOrRecover(s, Application::persistentDataPath() + "/profile.db");
  return s;
}

// Runs a reset-and-step of a write statement; a failed write is reported once per opened file, since
// the callers have no way to react and a full disk would otherwise print on every frame.
bool RunWrite(Store& s, sqlite3_stmt* stmt) {
  const int rc = sqlite3_step(stmt);
  if (rc != SQLITE_DONE && !s.reportedWriteError) {
    s.reportedWriteError = true;
    std::fprintf(stderr, "zorblast: writing the profile %s failed (%s); recent changes may be lost\n",
                 s.path.c_str(), sqlite3_errmsg(s.db));
  }
  sqlite3_reset(stmt);
  sqlite3_clear_bindings(stmt);
  return rc == SQLITE_DONE;
}

// Ends the open batch; a commit that fails rolls back, so the batch is lost whole and the connection
// is not left inside a transaction.
void EndBatch(Store& s) {
  if (!RunWrite(s, s.commit.stmt)) sqlite3_exec(s.db, "ROLLBACK", nullptr, nullptr, nullptr);
}

void BindKey(sqlite3_stmt* stmt, std::string_view key) {
  sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
}

// Steps the lookup for key and hands the value column to read while the row is current.
template <class Read>
auto Lookup(std::string_view key, Read read) {
  Store& s = Db();
  sqlite3_stmt* stmt = s.get.stmt;
  BindKey(stmt, key);
  const bool found = sqlite3_step(stmt) == SQLITE_ROW;
  auto result = read(found ? stmt : nullptr);
  sqlite3_reset(stmt);
  sqlite3_clear_bindings(stmt);
  return result;
}
}  // namespace

void PlayerPrefs::SetInt(std::string_view key, int value) {
  Store& s = Db();
  BindKey(s.set.stmt, key);
  sqlite3_bind_int(s.set.stmt, 2, value);
  RunWrite(s, s.set.stmt);
}

int PlayerPrefs::GetInt(std::string_view key, int defaultValue) {
  return Lookup(key, [&](sqlite3_stmt* row) {
    return row && sqlite3_column_type(row, 0) == SQLITE_INTEGER ? sqlite3_column_int(row, 0) : defaultValue;
  });
}

void PlayerPrefs::SetString(std::string_view key, std::string_view value) {
  Store& s = Db();
  BindKey(s.set.stmt, key);
  sqlite3_bind_text(s.set.stmt, 2, value.data(), static_cast<int>(value.size()), SQLITE_STATIC);
  RunWrite(s, s.set.stmt);
}

std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
  return Lookup(key, [&](sqlite3_stmt* row) {
    if (!row || sqlite3_column_type(row, 0) != SQLITE_TEXT) return std::string(defaultValue);
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, 0));
    return std::string(text, static_cast<size_t>(sqlite3_column_bytes(row, 0)));
  });
}

bool PlayerPrefs::HasKey(std::string_view key) {
  Store& s = Db();
  BindKey(s.has.stmt, key);
  const bool found = sqlite3_step(s.has.stmt) == SQLITE_ROW;
  sqlite3_reset(s.has.stmt);
  sqlite3_clear_bindings(s.has.stmt);
  return found;
}

void PlayerPrefs::DeleteKey(std::string_view key) {
  Store& s = Db();
  BindKey(s.del.stmt, key);
  RunWrite(s, s.del.stmt);
}

void PlayerPrefs::DeleteAll() {
  Store& s = Db();
  RunWrite(s, s.delAll.stmt);
}

void PlayerPrefs::Save() {
  Store& s = S();
  if (!s.db || s.batchDepth > 0) return;
  sqlite3_wal_checkpoint_v2(s.db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
}

void PlayerPrefs::Open(const std::string& path) {
  Close();
  OpenOrRecover(S(), path);
}

void PlayerPrefs::Close() {
  Store& s = S();
  if (!s.db) return;
  if (s.batchDepth > 0) EndBatch(s);
  s.batchDepth = 0;
  s.checkpointer.Stop();
  Save();
  CloseHandle(s);
  s.path.clear();
  s.reportedWriteError = false;
}

const std::string& PlayerPrefs::path() { return S().path; }

PlayerPrefs::Batch::Batch() {
  Store& s = Db();
  if (s.batchDepth++ == 0) RunWrite(s, s.begin.stmt);
}

PlayerPrefs::Batch::~Batch() {
  Store& s = S();
  if (s.batchDepth == 0) return;  // the store was closed inside the batch, which committed it
  if (--s.batchDepth == 0) EndBatch(s);
}

}  // namespace engine
