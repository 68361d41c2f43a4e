// The preference store: kinds, presence, write-through across an abrupt end, flush, and recovery from
// a file that is not a database.
#include "platform/store/PlayerPrefs.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <functional>
#include <regex>

#include "platform/services/Application.h"
#include "platform/store/ScratchFolder.h"

namespace {
using engine::PlayerPrefs;
using testing_support::ReadAll;
using testing_support::ScratchFolder;
namespace fs = std::filesystem;

class PlayerPrefsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PlayerPrefs::Close();
    engine::Application::SetPersistentDataPath(folder.path());
  }
  void TearDown() override { PlayerPrefs::Close(); }
  std::string profile() const { return folder / "profile.db"; }
  ScratchFolder folder;
};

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

}  // namespace
