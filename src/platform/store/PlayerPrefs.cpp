#include "platform/store/PlayerPrefs.h"

#ifdef __EMSCRIPTEN__
#include "platform/backend/web/ProfileFolder.h"
#endif

#include <sqlite3.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/core/MainThreadDispatcher.h"
#include "platform/services/Application.h"

namespace engine {
namespace {
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The worker folds the WAL back once it holds this many pages (about 16 MiB) even if nobody saves.
constexpr int kWalPageLimit = 4096;
// Written into the database header by the first write of every restarted WAL (see RestartWrite).
constexpr int kFormatVersion = 1;
// How often the worker tries again to save changes that a failed write left in memory.
constexpr auto kRetryInterval = std::chrono::seconds(5);
constexpr int kBusyTimeoutMs = 5000;

struct Value {
  enum Kind { kAbsent, kInt, kText } kind = kAbsent;
  int i = 0;
  std::string text;
};

struct Write {
  std::string key;
  Value value;      // kAbsent deletes the key
  bool all = false;  // DeleteAll
};

// Changes that could not be written yet. While it is active every write of the main thread goes here
// (so they reach the file in order) and reads look here first; the worker writes it out as one
// transaction and clears it.
struct Overlay {
  bool active = false;
  bool wiped = false;    // a DeleteAll: keys not in entries are absent
  bool inBatch = false;  // the main thread is filling it with a batch: not to be written out half
  uint64_t generation = 0;
  std::map<std::string, Value, std::less<>> entries;

  void Add(const Write& w) {
    active = true;
    ++generation;
    if (w.all) {
      wiped = true;
      entries.clear();
    } else {
      entries[w.key] = w.value;
    }
  }
  void Reset() { *this = Overlay{}; }
};

std::function<void(PlayerPrefs::Problem)>& ProblemHandler() {
  static std::function<void(PlayerPrefs::Problem)> handler;
  return handler;
}

// Any thread: the handler runs on the main thread at the next dispatch step.
void RaiseProblem(PlayerPrefs::Problem problem) {
  MainThreadDispatcher::Enqueue([problem] {
    if (ProblemHandler()) ProblemHandler()(problem);
  });
}

bool Exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

void BindKey(sqlite3_stmt* stmt, std::string_view key) {
  sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
}

void BindValue(sqlite3_stmt* stmt, const Value& v) {
  if (v.kind == Value::kInt) {
    sqlite3_bind_int(stmt, 2, v.i);
  } else {
    sqlite3_bind_text(stmt, 2, v.text.data(), static_cast<int>(v.text.size()), SQLITE_TRANSIENT);
  }
}

// What makes a file ours: WAL mode without automatic checkpoints, and the one table.
constexpr const char* kSetUpSql =
    "PRAGMA journal_mode = WAL;"
    "PRAGMA synchronous = NORMAL;"
    "PRAGMA wal_autocheckpoint = 0;"
    // A WAL that grew in a long session shrinks back to this size (bytes) when it restarts.
    "PRAGMA journal_size_limit = 4194304;"
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID;";

constexpr const char* kSetSql =
    "INSERT INTO prefs(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value";
constexpr const char* kDeleteSql = "DELETE FROM prefs WHERE key = ?1";
constexpr const char* kDeleteAllSql = "DELETE FROM prefs";

// The fsync-free way to end a checkpoint: the first write into a WAL that a checkpoint emptied writes a
// new WAL header and syncs it. Done here, on the worker, the main thread's next write only appends.
// The write itself is the format number in the database header, the same value every time.
bool RestartWrite(sqlite3* db) {
  const std::string sql = "BEGIN IMMEDIATE; PRAGMA user_version = " + std::to_string(kFormatVersion) + "; COMMIT;";
  if (Exec(db, sql.c_str())) return true;
  if (!sqlite3_get_autocommit(db)) Exec(db, "ROLLBACK");
  return false;
}

// The store's background thread, with a connection of its own: checkpoints, and the writing out of
// changes that a failed write left in memory. In WAL mode a passive checkpoint and the main
// connection's writes proceed side by side.
class Worker {
 public:
  // fileReady: the store has opened and set up the file. Otherwise (a disk too full at the start for
  // even that) the worker sets the file up itself when it first writes out, and the store has already
  // told the player that changes are not saved yet.
  Worker(std::string path, bool fileReady) : path_(std::move(path)), fileReady_(fileReady), reported_(!fileReady) {
    thread_ = std::thread([this] { Run(); });
  }
  ~Worker() { Stop(); }
  Worker(const Worker&) = delete;
  Worker& operator=(const Worker&) = delete;

  // Guards overlay and the worker's requests.
  std::mutex mutex;
  Overlay overlay;

  // Any thread: one passive checkpoint soon.
  void RequestCheckpoint() {
    {
      std::lock_guard lock(mutex);
      checkpoint_ = true;
    }
    wake_.notify_one();
  }
  // Main thread: the overlay has something to write.
  void RequestWriteOut() {
    {
      std::lock_guard lock(mutex);
      writeOut_ = true;
    }
    wake_.notify_one();
  }
  // Main thread: writes out the overlay, checkpoints with truncation and waits for both. Answers
  // whether nothing is left in memory only.
  bool Flush() {
    std::unique_lock lock(mutex);
    const uint64_t ticket = ++flushRequested_;
    wake_.notify_one();
    done_.wait(lock, [&] { return flushDone_ >= ticket || !running_; });
    return !overlay.active;
  }
  void Stop() {
    if (!thread_.joinable()) return;
    {
      std::lock_guard lock(mutex);
      stop_ = true;
    }
    wake_.notify_one();
    thread_.join();
  }
  // Whether the current episode of unsaved changes has been reported (health, notices).
  bool reported() {
    std::lock_guard lock(mutex);
    return reported_;
  }
  // Whether the worker has its connection to a set-up file.
  bool connected() const { return connected_; }

 private:
  void Run() {
    std::string error;
    sqlite3* db = fileReady_ ? Connect(error) : nullptr;
    if (db || !fileReady_) Loop(db);
    sqlite3_close_v2(db);
    std::lock_guard lock(mutex);
    running_ = false;
    done_.notify_all();
  }

  // The worker's connection, or null with error set.
  sqlite3* Connect(std::string& error) {
    sqlite3* db = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | (fileReady_ ? 0 : SQLITE_OPEN_CREATE);
    bool ok = sqlite3_open_v2(path_.c_str(), &db, flags, nullptr) == SQLITE_OK;
    if (ok) {
      sqlite3_busy_timeout(db, kBusyTimeoutMs);
      sqlite3_extended_result_codes(db, 1);
      // Never the connection that checkpoints on close: the main one closes last.
      sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
      if (fileReady_) {
        // A new connection syncs every commit (FULL); the checkpoint's syncs are what counts here. Reading
        // the schema also tells it the file is in WAL mode, which it needs before it may checkpoint.
        Exec(db, "PRAGMA synchronous = NORMAL; PRAGMA schema_version;");
      } else {
        ok = Exec(db, kSetUpSql);
      }
    }
    if (ok) {
      connected_ = true;
      return db;
    }
    error = db ? sqlite3_errmsg(db) : "out of memory";
    sqlite3_close_v2(db);
    return nullptr;
  }

  void Loop(sqlite3*& db) {
    std::unique_lock lock(mutex);
    Clock::time_point retryAt = Clock::time_point::max();
    while (true) {
      wake_.wait_until(lock, retryAt, [&] {
        return checkpoint_ || writeOut_ || flushRequested_ > flushDone_ || stop_ || Clock::now() >= retryAt;
      });
      const uint64_t flush = flushRequested_;
      const bool wantCheckpoint = checkpoint_ || flush > flushDone_;
      if (stop_ && flush == flushDone_) break;
      checkpoint_ = writeOut_ = false;
      retryAt = Clock::time_point::max();

      if (overlay.active && !overlay.inBatch) {
        const Overlay snapshot = overlay;
        lock.unlock();
        std::string error;
        if (!db) db = Connect(error);
        bool written = false;
        if (db) {
          // A full disk is most often full of this very WAL: fold it back and truncate it first.
          sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
          written = WriteOut(db, snapshot, error);
        }
        lock.lock();
        if (written) {
          if (overlay.generation == snapshot.generation) {
            overlay.Reset();
            if (reported_) std::fprintf(stderr, "zorblast: the profile %s is saved again\n", path_.c_str());
            reported_ = false;
          } else {
            writeOut_ = true;  // more came in meanwhile
          }
        } else {
          if (!reported_) {
            reported_ = true;
            std::fprintf(stderr,
                         "zorblast: the profile %s still cannot be written (%s); progress is kept in memory and "
                         "saved when it can be\n",
                         path_.c_str(), error.c_str());
            RaiseProblem(PlayerPrefs::Problem::kCannotSave);
          }
          retryAt = Clock::now() + kRetryInterval;
        }
      }
      if (wantCheckpoint && !overlay.active && db) {
        lock.unlock();
        const bool wait = flush > flushDone_;
        int log = -1;
        int done = -1;
        const int rc = sqlite3_wal_checkpoint_v2(db, nullptr, wait ? SQLITE_CHECKPOINT_TRUNCATE : SQLITE_CHECKPOINT_PASSIVE,
                                                 &log, &done);
        if (rc == SQLITE_OK && log == done) RestartWrite(db);
        lock.lock();
      }
      if (flush > flushDone_) {
        flushDone_ = flush;
        done_.notify_all();
      }
    }
  }

  // One transaction for the whole overlay: all of it reaches the file or none.
  static bool WriteOut(sqlite3* db, const Overlay& o, std::string& error) {
    bool ok = Exec(db, "BEGIN IMMEDIATE");
    if (ok && o.wiped) ok = Exec(db, kDeleteAllSql);
    sqlite3_stmt* set = nullptr;
    sqlite3_stmt* del = nullptr;
    if (ok) ok = sqlite3_prepare_v2(db, kSetSql, -1, &set, nullptr) == SQLITE_OK &&
                 sqlite3_prepare_v2(db, kDeleteSql, -1, &del, nullptr) == SQLITE_OK;
    for (auto it = o.entries.begin(); ok && it != o.entries.end(); ++it) {
      sqlite3_stmt* stmt = it->second.kind == Value::kAbsent ? del : set;
      BindKey(stmt, it->first);
      if (stmt == set) BindValue(stmt, it->second);
      ok = sqlite3_step(stmt) == SQLITE_DONE;
      sqlite3_reset(stmt);
    }
    sqlite3_finalize(set);
    sqlite3_finalize(del);
    if (ok) ok = Exec(db, "COMMIT");
    if (!ok) {
      error = sqlite3_errmsg(db);
      if (!sqlite3_get_autocommit(db)) Exec(db, "ROLLBACK");
    }
    return ok;
  }

  std::string path_;
  const bool fileReady_;
  std::atomic<bool> connected_{false};
  std::thread thread_;
  std::condition_variable wake_;
  std::condition_variable done_;
  bool checkpoint_ = false;
  bool writeOut_ = false;
  bool stop_ = false;
  bool running_ = true;
  bool reported_;
  uint64_t flushRequested_ = 0;
  uint64_t flushDone_ = 0;
};

struct Statement {
  sqlite3_stmt* stmt = nullptr;
  const char* sql;
};

struct Store {
  sqlite3* db = nullptr;
  std::string path;
  PlayerPrefs::Health mode = PlayerPrefs::Health::kOk;  // kOk for a file, else kReadOnly or kMemoryOnly
  std::unique_ptr<Worker> worker;                      // file-backed stores only
  // A disk too full at the start to set the file up: db is a copy in memory of what the file held. The
  // copy answers the reads, every write goes to it and to the overlay, which the worker writes out once
  // it can; then the store moves over to the file (SwitchToFile).
  bool onCopy = false;
  bool stayOnCopy = false;  // moving over failed; the worker still saves the overlay
  int batchDepth = 0;
  bool inTransaction = false;      // the outermost batch's BEGIN IMMEDIATE succeeded
  std::vector<Write> batchWrites;  // replayed into the overlay if the batch fails
  std::vector<std::function<void()>> afterCommit;  // AfterCommit calls waiting for the outermost batch
  bool reportedWriteError = false;
  Statement get{nullptr, "SELECT value FROM prefs WHERE key = ?1"};
  Statement set{nullptr, kSetSql};
  Statement del{nullptr, kDeleteSql};
  Statement delAll{nullptr, kDeleteAllSql};
  // Moves when another connection (another process) commits to the file.
  Statement dataVersion{nullptr, "PRAGMA data_version"};
  Statement* all[5] = {&get, &set, &del, &delAll, &dataVersion};
  sqlite3_int64 lastDataVersion = -1;
};
Store& S() {
  static Store s;
  return s;
}

// Moves on with every write, batch end (a commit or a rollback), open, close and switch of file.
uint64_t g_generation = 1;

// Why an open failed decides what happens to the file: a file that is not a database or is another
// program's database is moved aside; a locked or unwritable one is left alone.
enum class OpenResult { kOk, kUnreadable, kForeign, kUnavailable };

struct OpenFailure {
  OpenResult result = OpenResult::kOk;
  std::string reason;
  bool noSpace = false;  // the disk is full: worth trying again later
};

bool IsUnreadableCode(int code) {
  const int primary = code & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// A full disk, however SQLite met it: a write, the growth of the shared-memory index (-shm), or the
// creation of a companion file. systemErrno is that of the failed call.
bool IsNoSpace(int code, int systemErrno) {
  const int primary = code & 0xff;
  if (primary == SQLITE_FULL || code == SQLITE_IOERR_SHMSIZE) return true;
  return (primary == SQLITE_IOERR || primary == SQLITE_CANTOPEN) && (systemErrno == ENOSPC || systemErrno == EDQUOT);
}

void CloseHandle(Store& s) {
  for (Statement* st : s.all) {
    sqlite3_finalize(st->stmt);
    st->stmt = nullptr;
  }
  if (s.db) sqlite3_close_v2(s.db);
  s.db = nullptr;
}

int WalHook(void* store, sqlite3*, const char*, int pages) {
  Store& s = *static_cast<Store*>(store);
  if (pages >= kWalPageLimit && s.worker) s.worker->RequestCheckpoint();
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

// Ours is a database with no schema yet (noTables, when given, says which) or with the one table
// "prefs(key, value)" and nothing else. Reads only, so another program's database is not touched.
// Returns the SQLite code of the read.
int CheckSchema(sqlite3* db, OpenFailure& f, bool* noTables = nullptr) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db,
                              "SELECT type, name FROM sqlite_schema WHERE name NOT LIKE 'sqlite_%' ORDER BY name",
                              -1, &stmt, nullptr);
  std::string names;
  bool onlyPrefs = true;
  if (rc == SQLITE_OK) rc = SQLITE_ROW;
  while (rc == SQLITE_ROW && (rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    const std::string type = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    const std::string name = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
    names += (names.empty() ? "" : ", ") + type + " " + name;
    onlyPrefs = onlyPrefs && type == "table" && name == "prefs";
  }
  sqlite3_finalize(stmt);
  if (rc != SQLITE_DONE) return rc;
  if (noTables) *noTables = names.empty();
  if (!names.empty() && onlyPrefs) {
    std::string columns;
    rc = sqlite3_prepare_v2(db, "SELECT name FROM pragma_table_info('prefs') ORDER BY cid", -1, &stmt, nullptr);
    if (rc == SQLITE_OK) rc = SQLITE_ROW;
    while (rc == SQLITE_ROW && (rc = sqlite3_step(stmt)) == SQLITE_ROW)
      columns += std::string(columns.empty() ? "" : ",") + reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) return rc;
    if (columns != "key,value") {
      names += " (" + columns + ")";
      onlyPrefs = false;
    }
  }
  if (!onlyPrefs) {
    f.result = OpenResult::kForeign;
    f.reason = names;
  }
  return SQLITE_OK;
}

OpenFailure OpenAt(Store& s, const std::string& path) {
  OpenFailure f;
  const auto fail = [&](OpenResult r, int code) {
    f.result = r;
    f.reason = s.db ? sqlite3_errmsg(s.db) : sqlite3_errstr(code);
    f.noSpace = IsNoSpace(code, s.db ? sqlite3_system_errno(s.db) : 0);
    CloseHandle(s);
    return f;
  };
  const auto failOn = [&](int code) {
    return fail(IsUnreadableCode(code) ? OpenResult::kUnreadable : OpenResult::kUnavailable, code);
  };
  if (!HasDatabaseHeader(path)) {
    f.result = OpenResult::kUnreadable;
    f.reason = "no SQLite header";
    return f;
  }
  int rc = sqlite3_open_v2(path.c_str(), &s.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) return failOn(rc);
  // Before any statement: another copy setting up the same file at the same moment holds its lock
  // for a moment, and the schema set-up must wait for it rather than fail half done.
  sqlite3_busy_timeout(s.db, kBusyTimeoutMs);
  sqlite3_extended_result_codes(s.db, 1);
  // Until the file is known to be ours and good, closing must not fold its WAL into it or delete the
  // WAL: both belong to what is moved aside.
  sqlite3_db_config(s.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

  // The first read of the file, so a file of garbage fails here, before anything is written to it.
  rc = CheckSchema(s.db, f);
  if (rc != SQLITE_OK) return failOn(rc);
  if (f.result == OpenResult::kForeign) {
    CloseHandle(s);
    return f;
  }

  rc = sqlite3_exec(s.db, kSetUpSql, nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return failOn(rc);

  // A file with a valid header can still have damaged pages; the profile is small, so checking is cheap.
  std::string verdict;
  rc = sqlite3_exec(
      s.db, "PRAGMA quick_check",
      [](void* out, int, char** values, char**) {
        *static_cast<std::string*>(out) = values[0] ? values[0] : "";
        return 0;
      },
      &verdict, nullptr);
  if (rc != SQLITE_OK) return failOn(rc);
  if (verdict != "ok") {
    f.result = OpenResult::kUnreadable;
    f.reason = "integrity check: " + verdict;
    CloseHandle(s);
    return f;
  }
  for (Statement* st : s.all) {
    rc = sqlite3_prepare_v3(s.db, st->sql, -1, SQLITE_PREPARE_PERSISTENT, &st->stmt, nullptr);
    if (rc != SQLITE_OK) return fail(OpenResult::kUnreadable, rc);
  }
  if (path != ":memory:") {
    // Opening is the start-up's moment for the WAL header's fsync (see RestartWrite); a file whose
    // WAL cannot even be started is no usable file.
    if (!RestartWrite(s.db)) return failOn(sqlite3_errcode(s.db));
    sqlite3_db_config(s.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    sqlite3_wal_hook(s.db, WalHook, &s);
    s.worker = std::make_unique<Worker>(path, true);
  }
  s.path = path;
  s.mode = PlayerPrefs::Health::kOk;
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

// Moves the file and its WAL companions aside under one fresh name "<path>.<tag>-<stamp>"; returns
// that name, or "" when the file could not be moved.
std::string MoveAside(const std::string& path, const std::string& tag) {
  const std::string stem = path + "." + tag + "-" + UtcStamp();
  std::string target = stem;
  std::error_code ec;
  for (int n = 2; fs::exists(target, ec); ++n) target = stem + "-" + std::to_string(n);
  fs::rename(path, target, ec);
  if (ec) return {};
  for (const char* suffix : {"-wal", "-shm"}) {
    std::error_code companion;
    if (fs::exists(path + suffix, companion)) fs::rename(path + suffix, target + suffix, companion);
  }
  return target;
}

void OpenInMemory(Store& s, PlayerPrefs::Health mode) {
  if (OpenAt(s, ":memory:").result != OpenResult::kOk) {
    std::fprintf(stderr, "zorblast: SQLite cannot even open an in-memory database; the profile is unusable\n");
    std::abort();
  }
  s.mode = mode;
}

// The URI form of a path, for the read-only parameters.
std::string FileUri(const std::string& path, const char* parameters) {
  std::string uri = "file:";
  for (const char c : path) {
    if (c == '?' || c == '#' || c == '%') {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", static_cast<unsigned char>(c));
      uri += hex;
    } else {
      uri += c;
    }
  }
  if (*parameters) uri += std::string("?") + parameters;
  return uri;
}

// Copies the rows of a profile that cannot be opened for writing into the in-memory store, which then
// has the given mode; no file at all is an empty profile. A WAL left by a killed session is read too
// when SQLite can: read-only through the shared-memory index, or, where that index cannot be made (a
// full disk), in exclusive locking mode, which keeps it in the connection's own memory. A folder that
// lets SQLite create nothing leaves only the immutable reading, which ignores the WAL. Returns whether
// the file could be read.
bool LoadCopy(Store& s, const std::string& path, PlayerPrefs::Health mode) {
  std::error_code ec;
  if (!fs::exists(path, ec)) {
    OpenInMemory(s, mode);
    return true;
  }
  struct Reading {
    const char* parameters;
    int flags;
    bool exclusive;
  };
  for (const Reading& r : {Reading{"mode=ro", SQLITE_OPEN_READONLY, false}, Reading{"", SQLITE_OPEN_READWRITE, true},
                           Reading{"immutable=1", SQLITE_OPEN_READONLY, false}}) {
    sqlite3* src = nullptr;
    sqlite3_stmt* rows = nullptr;
    bool ok =
        sqlite3_open_v2(FileUri(path, r.parameters).c_str(), &src, r.flags | SQLITE_OPEN_URI, nullptr) == SQLITE_OK;
    // Reading must leave the file as it is: no checkpoint, no removal of the WAL at the close.
    if (ok) sqlite3_db_config(src, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    if (ok && r.exclusive) ok = Exec(src, "PRAGMA locking_mode = EXCLUSIVE");
    OpenFailure schema;
    bool noTables = false;
    ok = ok && CheckSchema(src, schema, &noTables) == SQLITE_OK && schema.result == OpenResult::kOk;
    // A file SQLite has not written a table into yet (a first start) holds no rows.
    ok = ok && (noTables || sqlite3_prepare_v2(src, "SELECT key, value FROM prefs", -1, &rows, nullptr) == SQLITE_OK);
    std::vector<Write> loaded;
    int rc = SQLITE_DONE;
    while (ok && rows && (rc = sqlite3_step(rows)) == SQLITE_ROW) {
      Write w;
      w.key.assign(reinterpret_cast<const char*>(sqlite3_column_blob(rows, 0)),
                   static_cast<size_t>(sqlite3_column_bytes(rows, 0)));
      if (sqlite3_column_type(rows, 1) == SQLITE_INTEGER) {
        w.value.kind = Value::kInt;
        w.value.i = sqlite3_column_int(rows, 1);
      } else {
        w.value.kind = Value::kText;
        w.value.text.assign(reinterpret_cast<const char*>(sqlite3_column_blob(rows, 1)),
                            static_cast<size_t>(sqlite3_column_bytes(rows, 1)));
      }
      loaded.push_back(std::move(w));
    }
    ok = ok && rc == SQLITE_DONE;
    sqlite3_finalize(rows);
    sqlite3_close_v2(src);
    if (!ok) continue;
    OpenInMemory(s, mode);
    for (const Write& w : loaded) {
      BindKey(s.set.stmt, w.key);
      BindValue(s.set.stmt, w.value);
      sqlite3_step(s.set.stmt);
      sqlite3_reset(s.set.stmt);
    }
    return true;
  }
  return false;
}

void OpenOrRecover(Store& s, const std::string& path) {
  ++g_generation;
  OpenFailure f = OpenAt(s, path);
  if (f.result == OpenResult::kUnreadable || f.result == OpenResult::kForeign) {
    const bool foreign = f.result == OpenResult::kForeign;
    const std::string moved = MoveAside(path, foreign ? "foreign" : "corrupt");
    if (!moved.empty()) {
      if (foreign) {
        std::fprintf(stderr,
                     "zorblast: the profile %s is a database of some other program (%s); moved it unchanged to %s "
                     "and started a fresh profile\n",
                     path.c_str(), f.reason.c_str(), moved.c_str());
      } else {
        std::fprintf(stderr,
                     "zorblast: the profile %s is not a readable database (%s); moved it to %s and started an "
                     "empty profile\n",
                     path.c_str(), f.reason.c_str(), moved.c_str());
      }
      f = OpenAt(s, path);
    } else {
      f.reason += "; moving it aside failed too";
      f.result = OpenResult::kUnavailable;
    }
  }
  if (f.result == OpenResult::kOk) return;
  std::error_code ec;
  if (f.result == OpenResult::kUnavailable && f.noSpace && LoadCopy(s, path, PlayerPrefs::Health::kOk)) {
    std::fprintf(stderr,
                 "zorblast: the disk under the profile %s is too full to open it (%s); this session keeps its changes "
                 "in memory and saves them when there is room\n",
                 path.c_str(), f.reason.c_str());
    s.path = path;
    s.onCopy = true;
    s.worker = std::make_unique<Worker>(path, false);
    {
      // Active even with no change yet: the worker's first write-out sets the file up.
      std::lock_guard lock(s.worker->mutex);
      s.worker->overlay.active = true;
    }
    s.worker->RequestWriteOut();
    RaiseProblem(PlayerPrefs::Problem::kCannotSave);
    return;
  }
  if (f.result == OpenResult::kUnavailable && fs::is_regular_file(path, ec) &&
      LoadCopy(s, path, PlayerPrefs::Health::kReadOnly)) {
    std::fprintf(stderr,
                 "zorblast: the profile %s can be read but not written (%s); this session plays with its values "
                 "and saves nothing\n",
                 path.c_str(), f.reason.c_str());
    RaiseProblem(PlayerPrefs::Problem::kReadOnly);
    return;
  }
  std::fprintf(stderr, "zorblast: cannot use the profile %s (%s); this session keeps the profile in memory only\n",
               path.c_str(), f.reason.c_str());
  OpenInMemory(s, PlayerPrefs::Health::kMemoryOnly);
  RaiseProblem(PlayerPrefs::Problem::kMemoryOnly);
}

// Main thread, outside a batch: from the copy in memory to the file, once the worker has set it up. What
// the worker has not written out yet stays in the overlay, as after a failed write.
void SwitchToFile(Store& s) {
  ++g_generation;
  sqlite3* db = nullptr;
  bool ok = sqlite3_open_v2(s.path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK;
  if (ok) {
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    sqlite3_extended_result_codes(db, 1);
  }
  std::vector<sqlite3_stmt*> prepared;
  for (const Statement* st : s.all) {
    sqlite3_stmt* stmt = nullptr;
    ok = ok && sqlite3_prepare_v3(db, st->sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) == SQLITE_OK;
    prepared.push_back(stmt);
  }
  if (!ok) {
    std::fprintf(stderr,
                 "zorblast: the profile %s has room again but cannot be reopened (%s); its changes are still saved "
                 "from memory\n",
                 s.path.c_str(), db ? sqlite3_errmsg(db) : "out of memory");
    for (sqlite3_stmt* stmt : prepared) sqlite3_finalize(stmt);
    sqlite3_close_v2(db);
    s.stayOnCopy = true;
    return;
  }
  CloseHandle(s);
  s.db = db;
  for (size_t i = 0; i < prepared.size(); ++i) s.all[i]->stmt = prepared[i];
  sqlite3_wal_hook(s.db, WalHook, &s);
  s.onCopy = false;
}

Store& Db() {
  Store& s = S();
  if (!s.db) {
    OpenOrRecover(s, Application::persistentDataPath() + "/profile.db");
  } else if (s.onCopy && !s.stayOnCopy && s.batchDepth == 0 && s.worker->connected()) {
    SwitchToFile(s);
  }
  return s;
}

// Main thread: whether writes go to the overlay now.
bool OverlayActive(Store& s) {
  if (!s.worker) return false;
  std::lock_guard lock(s.worker->mutex);
  return s.worker->overlay.active;
}

// A write that failed (or a batch that did): its changes, and those of the batch it belongs to, go to
// the overlay, and the worker truncates the WAL and tries again. Said once per opened file on stderr.
void Degrade(Store& s, const std::vector<Write>& writes) {
  if (!s.reportedWriteError) {
    s.reportedWriteError = true;
    std::fprintf(stderr, "zorblast: writing the profile %s failed (%s); keeping the changes in memory and retrying\n",
                 s.path.c_str(), sqlite3_errmsg(s.db));
  }
  if (s.inTransaction) {
    if (!sqlite3_get_autocommit(s.db)) sqlite3_exec(s.db, "ROLLBACK", nullptr, nullptr, nullptr);
    s.inTransaction = false;
  }
  {
    std::lock_guard lock(s.worker->mutex);
    for (const Write& w : writes) s.worker->overlay.Add(w);
    s.worker->overlay.active = true;
    s.worker->overlay.inBatch = s.batchDepth > 0;
  }
  if (s.batchDepth == 0) s.worker->RequestWriteOut();
}

int Step(Store& s, const Write& w) {
  sqlite3_stmt* stmt = w.all ? s.delAll.stmt : w.value.kind == Value::kAbsent ? s.del.stmt : s.set.stmt;
  if (!w.all) BindKey(stmt, w.key);
  if (stmt == s.set.stmt) BindValue(stmt, w.value);
  const int rc = sqlite3_step(stmt);
  sqlite3_reset(stmt);
  sqlite3_clear_bindings(stmt);
  return rc;
}

void Apply(Write w) {
  Store& s = Db();
  ++g_generation;
#ifdef __EMSCRIPTEN__
  // The browser keeps the folder in memory: the write-out to its storage follows after the frame.
  web::ProfileFolder::RequestFlush();
#endif
  if (s.worker) {
    std::unique_lock lock(s.worker->mutex);
    if (s.worker->overlay.active || s.onCopy) {
      s.worker->overlay.Add(w);
      lock.unlock();
      if (s.onCopy) Step(s, w);
      if (s.batchDepth == 0) s.worker->RequestWriteOut();
      return;
    }
  }
  if (s.batchDepth > 0) s.batchWrites.push_back(w);
  const int rc = Step(s, w);
  if (rc == SQLITE_DONE) return;
  if (!s.worker) {
    if (!s.reportedWriteError) {
      s.reportedWriteError = true;
      std::fprintf(stderr, "zorblast: writing the in-memory profile failed (%s)\n", sqlite3_errmsg(s.db));
    }
    return;
  }
  if (s.batchDepth > 0) {
    Degrade(s, s.batchWrites);
  } else {
    Degrade(s, {w});
  }
}

Value Read(std::string_view key) {
  Store& s = Db();
  if (s.worker) {
    std::lock_guard lock(s.worker->mutex);
    const Overlay& o = s.worker->overlay;
    if (o.active) {
      if (const auto it = o.entries.find(key); it != o.entries.end()) return it->second;
      if (o.wiped) return {};
    }
  }
  sqlite3_stmt* stmt = s.get.stmt;
  BindKey(stmt, key);
  Value v;
  if (sqlite3_step(stmt) == SQLITE_ROW) {
    if (sqlite3_column_type(stmt, 0) == SQLITE_INTEGER) {
      v.kind = Value::kInt;
      v.i = sqlite3_column_int(stmt, 0);
    } else if (sqlite3_column_type(stmt, 0) == SQLITE_TEXT) {
      v.kind = Value::kText;
      v.text.assign(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)),
                    static_cast<size_t>(sqlite3_column_bytes(stmt, 0)));
    }
  }
  sqlite3_reset(stmt);
  sqlite3_clear_bindings(stmt);
  return v;
}

Write Set(std::string_view key, Value v) { return Write{std::string(key), std::move(v), false}; }

// Ends the outermost batch: commits, or hands the whole batch to the overlay when the commit fails.
void EndBatch(Store& s) {
  ++g_generation;
  if (s.inTransaction) {
    const int rc = sqlite3_exec(s.db, "COMMIT", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) {
      s.inTransaction = false;
    } else if (s.worker) {
      Degrade(s, s.batchWrites);
    } else {
      sqlite3_exec(s.db, "ROLLBACK", nullptr, nullptr, nullptr);
      s.inTransaction = false;
    }
  }
  s.batchWrites.clear();
  if (!s.worker) return;
  bool filled = false;
  {
    std::lock_guard lock(s.worker->mutex);
    filled = s.worker->overlay.inBatch;
    s.worker->overlay.inBatch = false;
  }
  if (filled) s.worker->RequestWriteOut();
}

// The calls AfterCommit held back, once the outermost batch has ended (they may open batches of their own).
void RunAfterCommit(Store& s) {
  std::vector<std::function<void()>> calls;
  calls.swap(s.afterCommit);
  for (auto& call : calls) call();
}
}  // namespace

void PlayerPrefs::SetInt(std::string_view key, int value) { Apply(Set(key, Value{Value::kInt, value, {}})); }

int PlayerPrefs::GetInt(std::string_view key, int defaultValue) {
  const Value v = Read(key);
  return v.kind == Value::kInt ? v.i : defaultValue;
}

void PlayerPrefs::SetString(std::string_view key, std::string_view value) {
  Apply(Set(key, Value{Value::kText, 0, std::string(value)}));
}

std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
  Value v = Read(key);
  return v.kind == Value::kText ? std::move(v.text) : std::string(defaultValue);
}

bool PlayerPrefs::HasKey(std::string_view key) { return Read(key).kind != Value::kAbsent; }

void PlayerPrefs::DeleteKey(std::string_view key) { Apply(Set(key, Value{})); }

void PlayerPrefs::DeleteAll() { Apply(Write{{}, {}, true}); }

int PlayerPrefs::UpdateInt(std::string_view key, int defaultValue, const std::function<int(int)>& change) {
  Batch batch;
  const Value v = Read(key);
  const int next = change(v.kind == Value::kInt ? v.i : defaultValue);
  SetInt(key, next);
  return next;
}

void PlayerPrefs::Save(SaveMode mode) {
  Store& s = S();
  if (!s.db || s.batchDepth > 0 || !s.worker) return;
  if (mode == SaveMode::kWait) {
    s.worker->Flush();
  } else {
    s.worker->RequestCheckpoint();
  }
}

void PlayerPrefs::Open(const std::string& path) {
  Close();
  OpenOrRecover(S(), path);
}

void PlayerPrefs::Close() {
  Store& s = S();
  if (!s.db) return;
  ++g_generation;
  if (s.batchDepth > 0) {
    s.batchDepth = 0;
    EndBatch(s);
    RunAfterCommit(s);
  }
  if (s.worker) {
    if (!s.worker->Flush()) {
      size_t lost = 0;
      {
        std::lock_guard lock(s.worker->mutex);
        lost = s.worker->overlay.entries.size();
      }
      std::fprintf(stderr, "zorblast: the profile %s could not be written; %zu unsaved changes are lost\n",
                   s.path.c_str(), lost);
    }
    s.worker.reset();
  }
  CloseHandle(s);
  s.path.clear();
  s.mode = Health::kOk;
  s.onCopy = s.stayOnCopy = false;
  s.reportedWriteError = false;
}

const std::string& PlayerPrefs::path() { return S().path; }

uint64_t PlayerPrefs::Generation() {
  Store& s = S();
  if (s.worker && s.dataVersion.stmt) {
    if (sqlite3_step(s.dataVersion.stmt) == SQLITE_ROW) {
      const sqlite3_int64 version = sqlite3_column_int64(s.dataVersion.stmt, 0);
      if (version != s.lastDataVersion) {
        s.lastDataVersion = version;
        ++g_generation;
      }
    }
    sqlite3_reset(s.dataVersion.stmt);
  }
  return g_generation;
}

PlayerPrefs::Health PlayerPrefs::health() {
  Store& s = S();
  if (s.db && s.mode != Health::kOk) return s.mode;
  return OverlayActive(s) ? Health::kCannotSave : Health::kOk;
}

void PlayerPrefs::SetProblemHandler(std::function<void(Problem)> handler) { ProblemHandler() = std::move(handler); }

PlayerPrefs::Batch::Batch() {
  Store& s = Db();
  if (s.batchDepth++ > 0) return;
  s.batchWrites.clear();
  if (s.worker) {
    std::lock_guard lock(s.worker->mutex);
    if (s.worker->overlay.active || s.onCopy) {
      s.worker->overlay.active = true;
      s.worker->overlay.inBatch = true;
      return;
    }
  }
  // Immediate: the write lock is taken before the batch reads anything, so a read-modify-write in it
  // cannot interleave with another connection's write.
  if (sqlite3_exec(s.db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK) {
    s.inTransaction = true;
  } else if (s.worker) {
    Degrade(s, {});
  }
}

PlayerPrefs::Batch::~Batch() {
  Store& s = S();
  if (s.batchDepth == 0) return;  // the store was closed inside the batch, which committed it
  if (--s.batchDepth == 0) {
    EndBatch(s);
    RunAfterCommit(s);
  }
}

void PlayerPrefs::AfterCommit(std::function<void()> fn) {
  Store& s = S();
  if (s.batchDepth == 0) {
    fn();
    return;
  }
  s.afterCommit.push_back(std::move(fn));
}

}  // namespace engine
