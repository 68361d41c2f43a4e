// A SQLite file system over the real one for tests: a disk of a given capacity (a write that would grow
// the files past it fails as a full disk does) and a record of the threads that sync. Installed as the
// default while it lives, so the store under test uses it without knowing; close every connection
// (PlayerPrefs::Close) before it goes.
#pragma once
#include <sqlite3.h>

#include <atomic>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

// Registers a copy of the default SQLite file system with its open and delete replaced, and makes
// it the default. Open gives SQLite a wrapper whose method table passes calls on to the real file
// behind it; a write is first checked against the capacity, and opening, writing and truncating
// record the file's new size. The mutex guards the sizes and the sync record, since calls may come
// from several threads. Keep one instance at a time, because the file methods find it through
// Self.
class FaultyDisk {
 public:
  FaultyDisk() {
    real_ = sqlite3_vfs_find(nullptr);
    vfs_ = *real_;
    vfs_.zName = "faulty-disk";
    // SQLite allocates this many bytes per file: the wrapper comes first and the real file
    // system's own object right behind it.
    vfs_.szOsFile = static_cast<int>(sizeof(File)) + real_->szOsFile;
    vfs_.pAppData = this;
    vfs_.xOpen = &Open;
    vfs_.xDelete = &Delete;
    methods_ = {};
    sqlite3_vfs_register(&vfs_, 1);
    Self() = this;
  }
  ~FaultyDisk() {
    sqlite3_vfs_unregister(&vfs_);
    sqlite3_vfs_register(real_, 1);
    Self() = nullptr;
  }
  FaultyDisk(const FaultyDisk&) = delete;
  FaultyDisk& operator=(const FaultyDisk&) = delete;

  // Total bytes the files of the store may take; unlimited by default.
  void SetCapacity(long long bytes) { capacity_ = bytes; }
  long long used() {
    std::lock_guard lock(mutex_);
    long long total = 0;
    for (const auto& [path, size] : sizes_) total += size;
    return total;
  }
  // Syncs made by thread since the last call of ForgetSyncs.
  int SyncsBy(std::thread::id thread) {
    std::lock_guard lock(mutex_);
    int n = 0;
    for (const auto& id : syncs_) n += id == thread;
    return n;
  }
  int syncs() {
    std::lock_guard lock(mutex_);
    return static_cast<int>(syncs_.size());
  }
  void ForgetSyncs() {
    std::lock_guard lock(mutex_);
    syncs_.clear();
  }

 private:
  struct File {
    // Must stay the first member: SQLite knows just this part, and F casts its pointer back to the
    // whole File.
    sqlite3_file base;
    sqlite3_file* real;
    std::string* path;
  };
  // The file methods are plain function pointers that capture nothing and receive a sqlite3_file,
  // so they reach the disk through this.
  static FaultyDisk*& Self() {
    static FaultyDisk* self = nullptr;
    return self;
  }
  static File& F(sqlite3_file* f) { return *reinterpret_cast<File*>(f); }
  static sqlite3_file* Real(sqlite3_file* f) { return F(f).real; }

  void Resized(const std::string& path, sqlite3_file* real) {
    sqlite3_int64 size = 0;
    real->pMethods->xFileSize(real, &size);
    std::lock_guard lock(mutex_);
    sizes_[path] = size;
  }

  static int Open(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    FaultyDisk& d = *static_cast<FaultyDisk*>(vfs->pAppData);
    File& f = F(file);
    f.real = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(file) + sizeof(File));
    f.path = nullptr;
    const int rc = d.real_->xOpen(d.real_, name, f.real, flags, outFlags);
    // Null methods tell SQLite that no file is open here, so it will not call xClose.
    if (rc != SQLITE_OK || !f.real->pMethods) {
      file->pMethods = nullptr;
      return rc;
    }
    d.SetUpMethods(f.real->pMethods);
    // SQLite passes a null name for a temporary file, and a string cannot be built from null. The
    // string belongs to the file until xClose deletes it.
    f.path = new std::string(name ? name : "");
    file->pMethods = &d.methods_;
    d.Resized(*f.path, f.real);
    return rc;
  }
  static int Delete(sqlite3_vfs* vfs, const char* name, int syncDir) {
    FaultyDisk& d = *static_cast<FaultyDisk*>(vfs->pAppData);
    {
      std::lock_guard lock(d.mutex_);
      d.sizes_.erase(name);
    }
    return d.real_->xDelete(d.real_, name, syncDir);
  }

  void SetUpMethods(const sqlite3_io_methods* real) {
    std::lock_guard lock(mutex_);
    // The first open fills the table; later opens leave it alone, as open files already point to
    // it.
    if (methods_.iVersion) return;
    methods_ = *real;
    methods_.xClose = [](sqlite3_file* f) {
      const int rc = Real(f)->pMethods->xClose(Real(f));
      delete F(f).path;
      return rc;
    };
    methods_.xWrite = [](sqlite3_file* f, const void* data, int amount, sqlite3_int64 offset) {
      FaultyDisk& d = *Self();
      sqlite3_int64 size = 0;
      Real(f)->pMethods->xFileSize(Real(f), &size);
      // Bytes past the present end count, not the whole write. In a file of 4096 bytes, writing
      // 4096 at offset 8192 is a growth of 12288 - 4096 = 8192; writing them at 0 is no growth and
      // passes even at capacity 0.
      const long long growth = offset + amount > size ? offset + amount - size : 0;
      if (growth > 0 && d.used() + growth > d.capacity_) return SQLITE_FULL;
      const int rc = Real(f)->pMethods->xWrite(Real(f), data, amount, offset);
      d.Resized(*F(f).path, Real(f));
      return rc;
    };
    methods_.xTruncate = [](sqlite3_file* f, sqlite3_int64 size) {
      const int rc = Real(f)->pMethods->xTruncate(Real(f), size);
      Self()->Resized(*F(f).path, Real(f));
      return rc;
    };
    methods_.xSync = [](sqlite3_file* f, int flags) {
      {
        // Recorded before the real sync, so one that fails counts too. The block releases the lock
        // before the slow call.
        std::lock_guard lock(Self()->mutex_);
        Self()->syncs_.push_back(std::this_thread::get_id());
      }
      return Real(f)->pMethods->xSync(Real(f), flags);
    };
// Goes through the file's own real methods, so the shared table still suits each file.
#define FORWARD(name, ...) [](sqlite3_file* f, auto... a) { return Real(f)->pMethods->name(Real(f), a...); }
    methods_.xRead = FORWARD(xRead);
    methods_.xFileSize = FORWARD(xFileSize);
    methods_.xLock = FORWARD(xLock);
    methods_.xUnlock = FORWARD(xUnlock);
    methods_.xCheckReservedLock = FORWARD(xCheckReservedLock);
    methods_.xFileControl = FORWARD(xFileControl);
    methods_.xSectorSize = FORWARD(xSectorSize);
    methods_.xDeviceCharacteristics = FORWARD(xDeviceCharacteristics);
    methods_.xShmMap = FORWARD(xShmMap);
    methods_.xShmLock = FORWARD(xShmLock);
    methods_.xShmBarrier = FORWARD(xShmBarrier);
    methods_.xShmUnmap = FORWARD(xShmUnmap);
    methods_.xFetch = FORWARD(xFetch);
    methods_.xUnfetch = FORWARD(xUnfetch);
#undef FORWARD
  }

  sqlite3_vfs* real_ = nullptr;
  sqlite3_vfs vfs_{};
  sqlite3_io_methods methods_{};
  std::atomic<long long> capacity_{1LL << 60};
  std::mutex mutex_;
  std::map<std::string, long long> sizes_;
  std::vector<std::thread::id> syncs_;
};

}  // namespace testing_support
