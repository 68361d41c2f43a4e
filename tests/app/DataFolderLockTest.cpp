// One copy of the game per data folder: a second one, window or headless, says so and exits with 1.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include "support/RunBinary.h"

namespace {

TEST(DataFolderLockTest, SecondCopyOnTheSameDataFolderExitsWithOne) {
  testsupport::TempDir dir("lock");
  const std::string folder = dir.path().string();
  const testsupport::RunResult alone = testsupport::RunBinary("zorblast-game", "--headless --frames 3 --data-dir " + folder);
  EXPECT_EQ(alone.code, 0) << alone.output;

  // The running copy's lock, held here as that copy holds it.
  const int fd = ::open((dir.path() / "game.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
  for (const char* mode : {"--headless", "--window 540x960"}) {
    const testsupport::RunResult second =
        testsupport::RunBinary("zorblast-game", std::string(mode) + " --frames 3 --data-dir " + folder);
    EXPECT_EQ(second.code, 1) << mode << ": " << second.output;
    EXPECT_NE(second.output.find("the game is already running on the data folder " + folder), std::string::npos)
        << second.output;
  }
  ::close(fd);
}

}  // namespace
