// The preference store: a flat map from text keys to integers and texts that survives restarts.
//
// Backed by SQLite, file "profile.db" in Application::persistentDataPath(), opened on first use. Every
// set is its own committed transaction in WAL mode (synchronous=NORMAL), so a crash of the process loses
// nothing once the call returns. Folding the WAL back into the database file (a checkpoint, with its
// fsync) is what makes the data survive a power loss too; it never runs on the calling thread: a worker
// thread with its own connection does it when Save() asks and whenever the WAL grows large, and it also
// writes first after each checkpoint, so the WAL header's fsync of a restarted log is its cost too (a
// write of the main thread that lands in the short moment between the two pays that fsync itself).
// SQLite's automatic checkpoints are off. Save(SaveMode::kWait) and Close() are the barriers that block.
//
// A key holds either an integer or a text; the last write decides which. Reading the other kind answers
// the default, as reading an absent key does.
//
// Faults, each said once on stderr:
// - A write that fails (a full disk, an I/O error) keeps its value in memory, where reads see it; the
//   worker truncates the WAL and retries at once, then every few seconds and at every Save(), and
//   raises Problem::kCannotSave when the retry fails. Close() makes a last attempt.
// - A disk too full to open the file at all (SQLite's shared-memory index, the -shm file, takes 32 KiB
//   before the first read) is the same fault met earlier: the session plays on a copy in memory of
//   what the file held, keeps every change, raises Problem::kCannotSave, and the worker sets the file
//   up and writes the changes out as soon as there is room; the store then moves over to the file.
// - A file that is not a readable SQLite database is moved aside to "profile.db.corrupt-<UTC timestamp>"
//   and a SQLite database of some other program (tables that are not ours) to
//   "profile.db.foreign-<UTC timestamp>", both with their -wal and -shm files, never altered or deleted;
//   the store starts empty.
// - A profile that can be read but not written (an unwritable folder) is loaded into memory: the
//   session plays with its values, changes are not saved, and Problem::kReadOnly is raised.
// - If no file can be used at all (profile.db is a folder, a link to nowhere, a folder that cannot be
//   written), the store runs in memory for this session and raises Problem::kMemoryOnly.
//
// Main thread only.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

class PlayerPrefs {
 public:
  static void SetInt(std::string_view key, int value);
  // The integer under key; defaultValue when the key is absent or holds a text.
  static int GetInt(std::string_view key, int defaultValue = 0);
  static void SetString(std::string_view key, std::string_view value);
  // The text under key; defaultValue when the key is absent or holds an integer.
  static std::string GetString(std::string_view key, std::string_view defaultValue = {});
  static bool HasKey(std::string_view key);
  static void DeleteKey(std::string_view key);
  static void DeleteAll();

  // Atomic read-modify-write of one integer: reads key (defaultValue when absent or a text), writes
  // change(value) and returns it, inside one transaction that holds the file's write lock from the read
  // on, so no other connection can write in between. Writes made inside change join that transaction.
  static int UpdateInt(std::string_view key, int defaultValue, const std::function<int(int)>& change);

  enum class SaveMode {
    kBackground,  // asks the worker to checkpoint and returns at once
    kWait,        // returns once everything written so far is in the database file and synced
  };
  // Flush to storage. No-op while closed or inside a batch.
  static void Save(SaveMode mode = SaveMode::kBackground);

  // Opens the store at path (closing the current one); the next use opens the default file otherwise.
  static void Open(const std::string& path);
  // Saves what is still kept in memory if it can, checkpoints, waits for the worker and closes. The next
  // use opens the default file again.
  static void Close();
  // The file in use (or waited for, on a full disk); "" while closed, ":memory:" when no file could be
  // used or the file is read-only.
  static const std::string& path();
  // Changes whenever a read may answer differently from before: at every write (whichever caller makes
  // it), at the end of a batch (committed or rolled back), when a store is opened or closed, and when
  // another process has committed to the same file since the last call. While it stays the same, what
  // was read still holds.
  static uint64_t Generation();

  enum class Health {
    kOk,
    kCannotSave,  // recent changes are kept in memory only, retried
    kReadOnly,    // the profile was loaded from a file that cannot be written
    kMemoryOnly,  // no file could be used
  };
  static Health health();

  // What the player has to be told on screen. The handler runs on the main thread, during the dispatch
  // step of a frame (MainThreadDispatcher), once per episode of the fault.
  enum class Problem { kCannotSave, kReadOnly, kMemoryOnly };
  static void SetProblemHandler(std::function<void(Problem)> handler);

  // Groups the writes made while it lives into one transaction, so they reach the file together or not
  // at all (a value and its check entries, for instance). Holds the write lock from its start. Nests;
  // the outermost one commits.
  // Runs fn once what was written so far is committed: at once outside a batch, else when the outermost
  // batch ends. For what must follow the commit, such as a trace line that tools add up.
  static void AfterCommit(std::function<void()> fn);

  class Batch {
   public:
    Batch();
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;
  };
};

}  // namespace engine
