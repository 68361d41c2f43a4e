// The preference store: a flat map from text keys to integers and texts that survives restarts.
//
// Backed by SQLite, file "profile.db" in Application::persistentDataPath(), opened on first use. Every
// set is its own committed transaction in WAL mode (synchronous=NORMAL), so a crash of the process loses
// nothing once the call returns; Save() checkpoints the WAL into the database file, which is what makes
// the data survive a power loss too. SQLite's automatic checkpoints are off because one costs a frame or
// more; call Save() at safe moments (scene loads, pauses, exit). Close() checkpoints as well. A session
// that never saves has its WAL folded back by a checkpoint on a background thread once it grows large.
//
// A key holds either an integer or a text; the last write decides which. Reading the other kind answers
// the default, as reading an absent key does.
//
// A file that is not a readable SQLite database is moved aside to "profile.db.corrupt-<UTC timestamp>"
// (with its -wal and -shm files), never deleted, and the store starts empty; this is said once on stderr.
// If no file can be used at all (unwritable folder, locked by another process), the store runs in memory
// for this session and says so once.
//
// Main thread only.
#pragma once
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
  // Flush: checkpoints the WAL into the database file and truncates the WAL. No-op while closed.
  static void Save();

  // Opens the store at path (closing the current one); the next use opens the default file otherwise.
  static void Open(const std::string& path);
  // Checkpoints and closes. The next use opens the default file again.
  static void Close();
  // The file in use; "" while closed, ":memory:" when no file could be used.
  static const std::string& path();

  // Groups the writes made while it lives into one transaction, so they reach the file together or not
  // at all (a value and its check entries, for instance). Nests; the outermost one commits.
  class Batch {
   public:
    Batch();
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;
  };
};

}  // namespace engine
