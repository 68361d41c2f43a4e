// The preference store: kinds, presence, write-through across an abrupt end, flush, and recovery from
// a file that is not a database.
#include "platform/store/PlayerPrefs.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <filesystem>
#include <functional>
#include <regex>
#include <thread>

#include "platform/core/MainThreadDispatcher.h"
#include "platform/services/Application.h"
#include "platform/store/FaultyDisk.h"
#include "platform/store/ScratchFolder.h"
#include "platform/store/SmallDisk.h"

namespace {
using engine::PlayerPrefs;
using testing_support::FaultyDisk;
using testing_support::ReadAll;
using testing_support::ScratchFolder;
using testing_support::SmallDisk;
namespace fs = std::filesystem;

class PlayerPrefsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PlayerPrefs::Close();
    engine::Application::SetPersistentDataPath(folder.path());
    engine::MainThreadDispatcher::Clear();
    PlayerPrefs::SetProblemHandler([this](PlayerPrefs::Problem p) { problems.push_back(p); });
  }
  void TearDown() override {
    PlayerPrefs::Close();
    PlayerPrefs::SetProblemHandler(nullptr);
    engine::MainThreadDispatcher::Clear();
  }
  std::string profile() const { return folder / "profile.db"; }
  // Runs frames' dispatch steps until the store has told the player something, or for a few seconds.
  void PumpUntilAProblem() {
    for (int i = 0; i < 1000 && problems.empty(); ++i) {
      engine::MainThreadDispatcher::RunPending();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  // Files of folder whose names contain part.
  std::vector<std::string> FilesNamed(const std::string& part) const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder.path()))
      if (e.path().filename().string().find(part) != std::string::npos) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }
  ScratchFolder folder;
  std::vector<PlayerPrefs::Problem> problems;
};

// Runs checks in a child process, as the user nobody when asNobody (root ignores file modes); returns
// the child's exit status, a bit per failed check.
int InChild(bool asNobody, const std::function<int()>& checks) {
  const pid_t child = fork();
  if (child < 0) return -1;
  if (child == 0) {
    if (asNobody && geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(100);
    _exit(checks());
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

void MakeDatabase(const std::string& path, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

size_t Mentions(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST_F(PlayerPrefsTest, KeyHoldsTheKindOfItsLastWrite) {
  EXPECT_FALSE(PlayerPrefs::HasKey("k"));
  EXPECT_EQ(PlayerPrefs::GetInt("k"), 0);
  EXPECT_EQ(PlayerPrefs::GetInt("k", 9), 9);
  EXPECT_EQ(PlayerPrefs::GetString("k"), "");
  EXPECT_EQ(PlayerPrefs::GetString("k", "d"), "d");

  PlayerPrefs::SetInt("k", 5);
  EXPECT_EQ(PlayerPrefs::GetInt("k", 9), 5);
  EXPECT_EQ(PlayerPrefs::GetString("k", "d"), "d");

  PlayerPrefs::SetString("k", "five");
  EXPECT_EQ(PlayerPrefs::GetString("k", "d"), "five");
  EXPECT_EQ(PlayerPrefs::GetInt("k", 9), 9);

  // An empty text is present, unlike an absent key.
  PlayerPrefs::SetString("k", "");
  EXPECT_TRUE(PlayerPrefs::HasKey("k"));
  EXPECT_EQ(PlayerPrefs::GetString("k", "d"), "");
  EXPECT_EQ(PlayerPrefs::path(), profile());
}

TEST_F(PlayerPrefsTest, ValuesKeepEveryBit) {
  const std::string binaryText("nul\0inside \xed\x95\x9c\xea\xb8\x80", 18);
  PlayerPrefs::SetInt("min", INT_MIN);
  PlayerPrefs::SetInt("max", INT_MAX);
  PlayerPrefs::SetString("text", binaryText);
  PlayerPrefs::SetString(std::string("key\0with nul", 12), "x");
  PlayerPrefs::Close();
  EXPECT_EQ(PlayerPrefs::GetInt("min"), INT_MIN);
  EXPECT_EQ(PlayerPrefs::GetInt("max"), INT_MAX);
  EXPECT_EQ(PlayerPrefs::GetString("text"), binaryText);
  EXPECT_EQ(PlayerPrefs::GetString(std::string("key\0with nul", 12)), "x");
  EXPECT_FALSE(PlayerPrefs::HasKey("key"));
}

TEST_F(PlayerPrefsTest, DeleteKeyAndDeleteAll) {
  PlayerPrefs::SetInt("a", 1);
  PlayerPrefs::SetString("b", "2");
  PlayerPrefs::SetInt("c", 3);
  PlayerPrefs::DeleteKey("a");
  PlayerPrefs::DeleteKey("never there");
  EXPECT_FALSE(PlayerPrefs::HasKey("a"));
  EXPECT_TRUE(PlayerPrefs::HasKey("b"));
  PlayerPrefs::DeleteAll();
  EXPECT_FALSE(PlayerPrefs::HasKey("b"));
  EXPECT_FALSE(PlayerPrefs::HasKey("c"));
  PlayerPrefs::SetInt("c", 4);
  EXPECT_EQ(PlayerPrefs::GetInt("c"), 4);
}

// A child process writes and is killed without Close or Save; what it wrote through must be there, and
// what it wrote inside an unfinished batch must not be, not even in part.
TEST_F(PlayerPrefsTest, WritesSurviveAKilledProcessAndBatchesAreAllOrNothing) {
  PlayerPrefs::SetInt("before", 1);  // creates the file before the child opens it
  PlayerPrefs::Close();
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    PlayerPrefs::Open(profile());
    PlayerPrefs::SetInt("rubi", 120);
    PlayerPrefs::SetString("name", "kept");
    PlayerPrefs::Batch batch;
    PlayerPrefs::SetInt("half", 1);
    PlayerPrefs::SetString("half_check", "x");
    raise(SIGKILL);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_GT(fs::file_size(profile() + "-wal"), 0u) << "the writes should still be in the WAL, not checkpointed";

  EXPECT_EQ(PlayerPrefs::GetInt("before"), 1);
  EXPECT_EQ(PlayerPrefs::GetInt("rubi"), 120);
  EXPECT_EQ(PlayerPrefs::GetString("name"), "kept");
  EXPECT_FALSE(PlayerPrefs::HasKey("half"));
  EXPECT_FALSE(PlayerPrefs::HasKey("half_check"));
}

TEST_F(PlayerPrefsTest, WaitingSaveFoldsTheWalIntoTheDatabaseFile) {
  {
    PlayerPrefs::Batch outer;
    PlayerPrefs::SetInt("a", 1);
    PlayerPrefs::Batch inner;
    PlayerPrefs::SetInt("b", 2);
  }
  ASSERT_GT(fs::file_size(profile() + "-wal"), 4096u);
  PlayerPrefs::Save(PlayerPrefs::SaveMode::kWait);
  // Truncated, then restarted by the worker's one-page write (its header and one frame).
  EXPECT_LE(fs::file_size(profile() + "-wal"), 32u + 24u + 4096u);

  // The database file alone, without its WAL, holds the data now.
  const std::string copy = folder / "copy.db";
  fs::copy_file(profile(), copy);
  PlayerPrefs::Open(copy);
  EXPECT_EQ(PlayerPrefs::GetInt("a"), 1);
  EXPECT_EQ(PlayerPrefs::GetInt("b"), 2);
}

// Two kinds of bad file: bytes that are no database at all (the fixture), and a database whose header
// survived but whose body did not, which SQLite itself has to reject.
TEST_F(PlayerPrefsTest, FileThatIsNotADatabaseIsMovedAsideOnce) {
  const std::string garbage = ReadAll(std::string(ZORBLAST_TEST_FIXTURES) + "/platform/store/fixtures/garbage-profile.db");
  ASSERT_GT(garbage.size(), 100u);
  const std::string damaged = std::string("SQLite format 3\0", 16) + garbage;
  for (const std::string& bad : {garbage, damaged}) {
    ScratchFolder scratch;
    engine::Application::SetPersistentDataPath(scratch.path());
    const std::string file = scratch / "profile.db";
    testing_support::WriteAll(file, bad);
    testing_support::WriteAll(file + "-wal", "stale wal");

    testing::internal::CaptureStderr();
    EXPECT_EQ(PlayerPrefs::GetInt("rubi", 7), 7);
    PlayerPrefs::SetInt("rubi", 3);
    PlayerPrefs::Close();
    EXPECT_EQ(PlayerPrefs::GetInt("rubi"), 3);
    PlayerPrefs::Close();
    const std::string err = testing::internal::GetCapturedStderr();

    std::vector<std::string> moved;
    for (const auto& e : fs::directory_iterator(scratch.path()))
      if (e.path().filename().string().find(".corrupt-") != std::string::npos) moved.push_back(e.path().filename());
    std::sort(moved.begin(), moved.end());
    // The file and its WAL, and the shared-memory index if SQLite got as far as making one.
    ASSERT_GE(moved.size(), 2u) << err;
    ASSERT_LE(moved.size(), 3u) << err;
    EXPECT_TRUE(std::regex_match(moved[0], std::regex(R"(profile\.db\.corrupt-\d{8}T\d{6}Z)"))) << moved[0];
    if (moved.size() == 3) {
      EXPECT_EQ(moved[1], moved[0] + "-shm");
    }
    EXPECT_EQ(moved.back(), moved[0] + "-wal");
    EXPECT_EQ(ReadAll(scratch / moved[0]), bad) << "the bad file must be kept byte for byte";
    EXPECT_EQ(ReadAll(scratch / moved.back()), "stale wal");

    size_t mentions = 0;
    for (size_t at = err.find(moved[0]); at != std::string::npos; at = err.find(moved[0], at + 1)) ++mentions;
    EXPECT_EQ(mentions, 1u) << err;
    EXPECT_NE(err.find("not a readable database"), std::string::npos) << err;
  }
}

TEST_F(PlayerPrefsTest, UnusableFolderFallsBackToMemory) {
  testing::internal::CaptureStderr();
  PlayerPrefs::Open(folder / "missing-folder/profile.db");
  PlayerPrefs::SetInt("a", 1);
  EXPECT_EQ(PlayerPrefs::GetInt("a"), 1);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(PlayerPrefs::path(), ":memory:");
  EXPECT_NE(err.find("in memory only"), std::string::npos) << err;
  EXPECT_FALSE(fs::exists(folder / "missing-folder"));
}

// profile.db is a folder, a link into a folder that does not exist, or is to go into a folder that cannot
// be written: the session plays in memory and the player is told that nothing will be saved.
TEST_F(PlayerPrefsTest, ProfileThatCanOnlyLiveInMemoryTellsThePlayer) {
  fs::create_directory(folder / "a-folder");
  fs::create_directory(folder / "a-folder/profile.db");
  fs::create_directory(folder / "a-link");
  fs::create_symlink(folder / "nowhere/profile.db", folder / "a-link/profile.db");
  fs::create_directory(folder / "read-only");
  ASSERT_EQ(chmod((folder / "read-only").c_str(), 0555), 0);
  ASSERT_EQ(chmod(folder.path().c_str(), 0755), 0);  // for nobody to reach it
  const struct {
    const char* what;
    bool asNobody;
  } cases[] = {{"a-folder", false}, {"a-link", false}, {"read-only", true}};
  for (const auto& c : cases) {
    const std::string file = folder / (std::string(c.what) + "/profile.db");
    const int failed = InChild(c.asNobody, [&] {
      testing::internal::CaptureStderr();
      PlayerPrefs::Open(file);
      PlayerPrefs::SetInt("rubi", 5);
      int bits = 0;
      bits |= (PlayerPrefs::GetInt("rubi") != 5) << 0;
      bits |= (PlayerPrefs::path() != ":memory:") << 1;
      bits |= (PlayerPrefs::health() != PlayerPrefs::Health::kMemoryOnly) << 2;
      engine::MainThreadDispatcher::RunPending();
      bits |= (problems != std::vector<PlayerPrefs::Problem>{PlayerPrefs::Problem::kMemoryOnly}) << 3;
      PlayerPrefs::Close();
      bits |= (Mentions(testing::internal::GetCapturedStderr(), "in memory only") != 1) << 4;
      return bits;
    });
    EXPECT_EQ(failed, 0) << c.what << ": failed checks, bit by bit";
  }
  EXPECT_TRUE(fs::is_empty(folder / "read-only"));
  EXPECT_FALSE(fs::exists(folder / "nowhere"));
}

// A disk with 12 KiB left when the game starts: too little for SQLite's 32 KiB shared-memory index, so
// the file cannot even be read the usual way. The session plays with what the file held (also what
// only its WAL held), keeps every change, says that it cannot save, and saves all once there is room.
TEST_F(PlayerPrefsTest, DiskTooFullToOpenTheProfileKeepsTheSessionAndSavesWhenThereIsRoom) {
  const std::string mountPoint = folder / "disk";
  fs::create_directory(mountPoint);
  SmallDisk disk(mountPoint, 256 * 1024);
  if (!disk.mounted()) GTEST_SKIP() << "cannot mount a small tmpfs to fill (needs root): " << disk.error;
  const struct {
    const char* what;
    std::function<void(const std::string& file)> make;
    int rubi;  // what the session finds
  } cases[] = {
      {"first start", [](const std::string&) {}, 0},
      {"closed profile",
       [](const std::string& file) {
         PlayerPrefs::Open(file);
         PlayerPrefs::SetInt("rubi", 120);
         PlayerPrefs::SetInt("gone", 1);
         PlayerPrefs::Close();
       },
       120},
      // Killed with changes in the WAL only, and the index gone: only a reading that builds its own
      // index sees them.
      {"killed session's WAL",
       [](const std::string& file) {
         PlayerPrefs::Open(file);
         PlayerPrefs::SetInt("gone", 1);
         PlayerPrefs::Close();
         const pid_t child = fork();
         if (child == 0) {
           PlayerPrefs::Open(file);
           PlayerPrefs::SetInt("rubi", 140);
           raise(SIGKILL);
         }
         waitpid(child, nullptr, 0);
         fs::remove(file + "-shm");
       },
       140},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string data = mountPoint + "/" + c.what;
    fs::create_directory(data);
    const std::string file = data + "/profile.db";
    c.make(file);
    problems.clear();
    disk.LeaveFree(12 * 1024);
    ASSERT_LT(disk.available(), 32 * 1024);

    testing::internal::CaptureStderr();
    engine::Application::SetPersistentDataPath(data);
    EXPECT_EQ(PlayerPrefs::GetInt("rubi", -1), c.rubi == 0 ? -1 : c.rubi);
    EXPECT_EQ(PlayerPrefs::path(), file);
    EXPECT_EQ(PlayerPrefs::health(), PlayerPrefs::Health::kCannotSave);
    PlayerPrefs::SetInt("rubi", c.rubi + 5);
    {
      PlayerPrefs::Batch batch;
      PlayerPrefs::SetString("name", "kept");
      PlayerPrefs::DeleteKey("gone");
    }
    EXPECT_EQ(PlayerPrefs::UpdateInt("rubi", 0, [](int r) { return r + 1; }), c.rubi + 6);
    PlayerPrefs::Save(PlayerPrefs::SaveMode::kWait);
    EXPECT_EQ(PlayerPrefs::health(), PlayerPrefs::Health::kCannotSave) << "the disk is still full";
    EXPECT_EQ(PlayerPrefs::GetString("name"), "kept");
    EXPECT_FALSE(PlayerPrefs::HasKey("gone"));

    disk.Free();
    PlayerPrefs::Save(PlayerPrefs::SaveMode::kWait);
    EXPECT_EQ(PlayerPrefs::health(), PlayerPrefs::Health::kOk);
    // Back on the file, not on the copy: what another connection writes there is read.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(other, "INSERT INTO prefs VALUES('other', 9)", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    EXPECT_EQ(PlayerPrefs::GetInt("other"), 9);
    PlayerPrefs::SetInt("after", 7);
    PlayerPrefs::Close();
    engine::MainThreadDispatcher::RunPending();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(problems, std::vector<PlayerPrefs::Problem>{PlayerPrefs::Problem::kCannotSave}) << err;
    EXPECT_EQ(Mentions(err, "too full to open"), 1u) << err;
    EXPECT_EQ(Mentions(err, "are lost"), 0u) << err;

    PlayerPrefs::Open(file);
    EXPECT_EQ(PlayerPrefs::GetInt("rubi"), c.rubi + 6);
    EXPECT_EQ(PlayerPrefs::GetString("name"), "kept");
    EXPECT_FALSE(PlayerPrefs::HasKey("gone"));
    EXPECT_EQ(PlayerPrefs::GetInt("after"), 7);
    PlayerPrefs::Close();
  }
}

// Writes, saves at scene changes and a WAL that outgrows the worker's limit: every checkpoint, and every
// fsync of the WAL's restarts, happens on the worker, none on the thread that writes.
TEST_F(PlayerPrefsTest, TheWritingThreadNeverSyncs) {
  FaultyDisk disk;
  PlayerPrefs::Open(profile());
  PlayerPrefs::SetInt("opened", 1);
  disk.ForgetSyncs();
  const std::string filler(3000, 'x');
  for (int i = 0; i < 5000; ++i) {
    PlayerPrefs::SetString("k" + std::to_string(i % 40), filler + std::to_string(i));
    // The waiting save runs on the worker too; waiting keeps the next write out of the short moment
    // between the worker's checkpoint and its restart write, where that write would restart the log.
    if (i % 700 == 0) PlayerPrefs::Save(PlayerPrefs::SaveMode::kWait);
  }
  PlayerPrefs::Save(PlayerPrefs::SaveMode::kWait);
  EXPECT_EQ(disk.SyncsBy(std::this_thread::get_id()), 0);
  EXPECT_GT(disk.syncs(), 0) << "the worker should have checkpointed";
  // The database file alone holds the data once the waiting save returned.
  const std::string copy = folder / "copy.db";
  fs::copy_file(profile(), copy);
  PlayerPrefs::Open(copy);
  EXPECT_EQ(PlayerPrefs::GetString("k39"), filler + "4999");
  PlayerPrefs::Close();  // before the disk goes
}

// A disk with no room left: the changes stay readable in memory, the worker's retry fails, the player
// is told once, and when there is room again everything kept reaches the file.
TEST_F(PlayerPrefsTest, FullDiskKeepsChangesInMemoryAndTellsThePlayerOnce) {
  FaultyDisk disk;
  PlayerPrefs::Open(profile());
  PlayerPrefs::SetInt("rubi", 10);
  PlayerPrefs::SetInt("gone", 1);
  disk.SetCapacity(0);
  testing::internal::CaptureStderr();
  PlayerPrefs::SetInt("rubi", 25);
  {
    PlayerPrefs::Batch batch;
    PlayerPrefs::SetString("rubi_check", "c25");
    PlayerPrefs::DeleteKey("gone");
  }
  EXPECT_EQ(PlayerPrefs::GetInt("rubi"), 25);
  EXPECT_EQ(PlayerPrefs::GetString("rubi_check"), "c25");
  EXPECT_FALSE(PlayerPrefs::HasKey("gone"));
  EXPECT_EQ(PlayerPrefs::health(), PlayerPrefs::Health::kCannotSave);
  PumpUntilAProblem();
  EXPECT_EQ(PlayerPrefs::UpdateInt("rubi", 0, [](int r) { return r + 5; }), 30);
  PlayerPrefs::Save();
  engine::MainThreadDispatcher::RunPending();
  EXPECT_EQ(problems, std::vector<PlayerPrefs::Problem>{PlayerPrefs::Problem::kCannotSave});

  disk.SetCapacity(1LL << 40);
  PlayerPrefs::Save(PlayerPrefs::SaveMode::kWait);
  EXPECT_EQ(PlayerPrefs::health(), PlayerPrefs::Health::kOk);
  PlayerPrefs::Close();
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(Mentions(err, "writing the profile"), 1u) << err;
  EXPECT_EQ(Mentions(err, "still cannot be written"), 1u) << err;
  EXPECT_EQ(PlayerPrefs::GetInt("rubi"), 30);
  EXPECT_EQ(PlayerPrefs::GetString("rubi_check"), "c25");
  EXPECT_FALSE(PlayerPrefs::HasKey("gone"));
  PlayerPrefs::Close();
}

// The usual full disk is full of the store's own WAL (automatic checkpoints are off), written by the
// same keys over and over: folding it back makes room, so the retry succeeds and nothing is lost or shown.
TEST_F(PlayerPrefsTest, DiskFilledByTheWalIsRecoveredByTruncatingIt) {
  FaultyDisk disk;
  PlayerPrefs::Open(profile());
  for (int i = 0; i < 200; ++i) PlayerPrefs::SetInt("key" + std::to_string(i), -2);
  PlayerPrefs::Save(PlayerPrefs::SaveMode::kWait);
  disk.SetCapacity(disk.used() + 48 * 1024);
  testing::internal::CaptureStderr();
  for (int i = 0; i < 200; ++i) PlayerPrefs::SetInt("key" + std::to_string(i), i);
  PlayerPrefs::Close();
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_GE(Mentions(err, "writing the profile"), 1u) << "the disk should have filled: " << err;
  EXPECT_EQ(Mentions(err, "still cannot be written"), 0u) << err;
  engine::MainThreadDispatcher::RunPending();
  EXPECT_TRUE(problems.empty());
  for (int i = 0; i < 200; ++i) EXPECT_EQ(PlayerPrefs::GetInt("key" + std::to_string(i), -1), i) << i;
  PlayerPrefs::Close();
}

// Two copies starting at once: while one holds the new file's lock to set it up, the other waits for it
// instead of failing half way (and playing on a profile in memory).
TEST_F(PlayerPrefsTest, OpeningWaitsForAnotherConnectionHoldingTheFile) {
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(profile().c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  std::thread release([other] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
  });
  PlayerPrefs::SetInt("rubi", 5);
  release.join();
  sqlite3_close(other);
  EXPECT_EQ(PlayerPrefs::path(), profile());
  PlayerPrefs::Close();
  EXPECT_EQ(PlayerPrefs::GetInt("rubi"), 5);
}

// Two processes adding to one key: a read-modify-write in one transaction loses no update.
TEST_F(PlayerPrefsTest, UpdateIntLosesNoUpdateBetweenProcesses) {
  PlayerPrefs::SetInt("rubi", 0);
  PlayerPrefs::Close();
  constexpr int kEach = 300;
  std::vector<pid_t> children;
  for (int c = 0; c < 2; ++c) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      PlayerPrefs::Open(profile());
      for (int i = 0; i < kEach; ++i) PlayerPrefs::UpdateInt("rubi", 0, [](int r) { return r + 1; });
      PlayerPrefs::Close();
      _exit(0);
    }
    children.push_back(child);
  }
  for (const pid_t child : children) {
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  EXPECT_EQ(PlayerPrefs::GetInt("rubi"), 2 * kEach);
}

// A profile that can be read in a folder that cannot be written: the session plays with its values,
// saves nothing and says so. A child process without the rights of root, which ignores file modes.
TEST_F(PlayerPrefsTest, ReadableProfileInAnUnwritableFolderIsPlayedReadOnly) {
  PlayerPrefs::SetInt("rubi", 120);
  PlayerPrefs::SetString("name", "kept");
  PlayerPrefs::Close();
  const std::string before = ReadAll(profile());
  ASSERT_EQ(chmod(profile().c_str(), 0444), 0);
  ASSERT_EQ(chmod(folder.path().c_str(), 0555), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(100);
    testing::internal::CaptureStderr();
    PlayerPrefs::Open(profile());
    int failed = 0;
    failed |= (PlayerPrefs::GetInt("rubi") != 120) << 0;
    failed |= (PlayerPrefs::GetString("name") != "kept") << 1;
    failed |= (PlayerPrefs::health() != PlayerPrefs::Health::kReadOnly) << 2;
    PlayerPrefs::SetInt("rubi", 130);
    failed |= (PlayerPrefs::GetInt("rubi") != 130) << 3;
    engine::MainThreadDispatcher::RunPending();
    failed |= (problems != std::vector<PlayerPrefs::Problem>{PlayerPrefs::Problem::kReadOnly}) << 4;
    PlayerPrefs::Close();
    const std::string err = testing::internal::GetCapturedStderr();
    failed |= (Mentions(err, "can be read but not written") != 1) << 5;
    _exit(failed);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  chmod(folder.path().c_str(), 0755);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "failed checks, bit by bit: " << WEXITSTATUS(status);
  EXPECT_EQ(ReadAll(profile()), before);
}

// Databases of other programs, one with tables of its own and one with a "prefs" of another shape:
// moved aside byte for byte, and a fresh profile in their place.
TEST_F(PlayerPrefsTest, ForeignDatabaseIsMovedAsideUnchanged) {
  for (const char* schema : {"CREATE TABLE scores(name TEXT, points INTEGER); INSERT INTO scores VALUES('ann', 3);",
                             "CREATE TABLE prefs(id INTEGER PRIMARY KEY, data BLOB); INSERT INTO prefs VALUES(1, x'00');"}) {
    ScratchFolder scratch;
    engine::Application::SetPersistentDataPath(scratch.path());
    const std::string file = scratch / "profile.db";
    MakeDatabase(file, schema);
    const std::string bytes = ReadAll(file);

    testing::internal::CaptureStderr();
    EXPECT_EQ(PlayerPrefs::GetInt("rubi", 7), 7);
    PlayerPrefs::SetInt("rubi", 3);
    PlayerPrefs::Close();
    EXPECT_EQ(PlayerPrefs::GetInt("rubi"), 3);
    PlayerPrefs::Close();
    const std::string err = testing::internal::GetCapturedStderr();

    std::vector<std::string> moved;
    for (const auto& e : fs::directory_iterator(scratch.path()))
      if (e.path().filename().string().find(".foreign-") != std::string::npos) moved.push_back(e.path().filename());
    ASSERT_EQ(moved.size(), 1u) << schema << "\n" << err;
    EXPECT_TRUE(std::regex_match(moved[0], std::regex(R"(profile\.db\.foreign-\d{8}T\d{6}Z)"))) << moved[0];
    EXPECT_EQ(ReadAll(scratch / moved[0]), bytes) << "the foreign file must be kept byte for byte";
    EXPECT_EQ(Mentions(err, moved[0]), 1u) << err;
    EXPECT_NE(err.find("some other program"), std::string::npos) << err;
  }
}

}  // namespace
