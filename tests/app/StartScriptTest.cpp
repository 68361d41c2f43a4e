// The ./zorblast script's own work before the game starts: why installing packages failed, the quiet
// build with its one progress line and its log, and which build (release or development) it makes.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>
#include <utility>

#include "support/RunBinary.h"

namespace {
namespace fs = std::filesystem;
using testsupport::Slurp;
using testsupport::TempDir;

const fs::path kRoot = fs::path(ZORBLAST_TEST_FIXTURES) / "..";

using ShellResult = testsupport::RunResult;

// Runs a bash script (written to a file, so that it needs no quoting) from the source tree's root.
ShellResult Bash(const fs::path& dir, const std::string& body) {
  const fs::path file = dir / "run.sh";
  std::ofstream(file) << "set -euo pipefail\ncd '" << kRoot.string() << "'\n" << body << "\n";
  return testsupport::RunShell("timeout -k 5 120 bash '" + file.string() + "' 2>&1");
}

// Outputs of failed apt-get runs (update first, then install, as the script runs them). Two are recorded
// on Debian 12 (a held lists lock, a user who is not root); the others are apt's and sudo's messages.
TEST(StartScript, EachAptFailureGetsItsOwnReason) {
  const struct {
    const char* fixture;
    int status;
    const char* says;
  } cases[] = {
      {"lock-held.txt", 100, "another package manager holds the lock (process 4242, apt-get): wait"},
      {"lists-lock-held.txt", 100, "another package manager holds the lock (process 16629, python3)"},
      {"not-root.txt", 100, "apt-get needs root"},
      {"sudo-no-password.txt", 1, "sudo would not run apt-get"},
      {"not-in-sudoers.txt", 1, "sudo would not run apt-get"},
      {"no-network.txt", 100, "cannot be reached (no network?)"},
      {"unknown-package.txt", 100, "apt does not know libclang-rt-14-dev"},
      {"disk-full.txt", 100, "the disk is full"},
  };
  TempDir dir("apt-reason");
  for (const auto& c : cases) {
    const fs::path log = kRoot / "tests/app/apt-output" / c.fixture;
    ASSERT_TRUE(fs::exists(log)) << log;
    const ShellResult r = Bash(dir.path(), "source scripts/apt.sh\napt_failure_reason " + std::to_string(c.status) +
                                               " '" + log.string() + "'");
    EXPECT_EQ(r.code, 0) << c.fixture << ": " << r.output;
    EXPECT_NE(r.output.find(c.says), std::string::npos) << c.fixture << ": " << r.output;
    EXPECT_EQ(r.output.find("run as root, or with sudo rights"), std::string::npos) << c.fixture;
  }
  // Anything else names apt's exit status and points at its output.
  std::ofstream(dir.path() / "odd.txt") << "E: Sub-process /usr/bin/dpkg returned an error code (2)\n";
  const ShellResult r =
      Bash(dir.path(), "source scripts/apt.sh\napt_failure_reason 100 '" + (dir.path() / "odd.txt").string() + "'");
  EXPECT_EQ(r.output, "apt-get ended with exit status 100; its output is above\n");
}

// The whole path through ./zorblast, with stand-ins for dpkg-query, apt-get and sudo that report one
// missing package and a held lock: the player reads why, and the script stops before building.
TEST(StartScript, ALockedInstallSaysSoAndStops) {
  TempDir dir("apt-locked");
  const fs::path bin = dir.path() / "bin";
  fs::create_directories(bin);
  const auto tool = [&](const char* name, const std::string& body) {
    std::ofstream(bin / name) << "#!/bin/bash\n" << body << "\n";
    fs::permissions(bin / name, fs::perms::owner_all);
  };
  tool("dpkg-query", "[[ \" $* \" == *' xauth '* ]] || echo -n 'install ok installed'");
  tool("apt-get", "cat '" + (kRoot / "tests/app/apt-output/lock-held.txt").string() + "'; exit 100");
  tool("sudo", "exec \"$@\"");
  const ShellResult r = Bash(dir.path(), "PATH='" + bin.string() + "':$PATH ./zorblast play --help");
  EXPECT_EQ(r.code, 1) << r.output;
  EXPECT_NE(r.output.find("zorblast: could not install xauth: another package manager holds the lock (process 4242, "
                          "apt-get): wait until it has finished, then retry"),
            std::string::npos)
      << r.output;
  EXPECT_NE(r.output.find("apt-get install xauth"), std::string::npos) << r.output;
  EXPECT_EQ(r.output.find("usage: zorblast-game"), std::string::npos) << "went on after the failed install";
}

// A stand-in build that reports two steps the way ninja does with the script's status marker, and a
// compiler line in between; every build starts with the check of the source globs ("0/2"). UP_TO_DATE:
// nothing to do.
constexpr const char* kFakeBuild =
    "fake_build() {\n"
    "  printf \"${NINJA_STATUS/\\%f\\/\\%t/0/2}Re-checking globbed directories...\\n\"\n"
    "  [[ -z \"${UP_TO_DATE:-}\" ]] || { echo 'ninja: no work to do.'; return 0; }\n"
    "  printf \"${NINJA_STATUS/\\%f\\/\\%t/1/2}cc a.o\\n\"\n"
    "  echo '[-Wunused] a.cpp:1: warning: x'\n"
    "  printf \"${NINJA_STATUS/\\%f\\/\\%t/2/2}cc b.o\\n\"\n"
    "  [[ -z \"${FAIL:-}\" ]] || { echo 'b.cpp:7: error: no b'; return 3; }\n"
    "}\n";

TEST(StartScript, AQuietBuildKeepsItsOutputInTheLogAndShowsItsTailOnFailure) {
  TempDir dir("quiet-build");
  const std::string log = (dir.path() / "build.log").string();
  const std::string prelude = "say() { printf 'zorblast: %s\\n' \"$*\" >&2; }\nsource scripts/quiet-build.sh\n" +
                              std::string(kFakeBuild);
  // Not on a terminal: one line says where the output goes, and none of it is shown.
  ShellResult r = Bash(dir.path(), prelude + "quiet_run '" + log + "' '' fake_build");
  EXPECT_EQ(r.code, 0) << r.output;
  EXPECT_EQ(r.output, "zorblast: building (the whole output goes to " + log + ")\n");
  EXPECT_NE(Slurp(log).find("a.cpp:1: warning: x"), std::string::npos) << Slurp(log);
  EXPECT_NE(Slurp(log).find("[zorblast 2/2] cc b.o"), std::string::npos) << Slurp(log);

  // Nothing to build: nothing said.
  r = Bash(dir.path(), prelude + "UP_TO_DATE=1 quiet_run '" + log + "' '' fake_build");
  EXPECT_EQ(r.code, 0) << r.output;
  EXPECT_EQ(r.output, "");

  // A failure passes the build's status on and shows the log's tail and its path.
  fs::remove(log);
  r = Bash(dir.path(), prelude + "status=0\nFAIL=1 quiet_run '" + log + "' '' fake_build || status=$?\nexit $status");
  EXPECT_EQ(r.code, 3) << r.output;
  EXPECT_NE(r.output.find("b.cpp:7: error: no b"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("the whole output: " + log), std::string::npos) << r.output;

  // On a terminal: the first text, then one line rewritten per step, and not the compiler's lines.
  if (std::system("command -v script >/dev/null 2>&1") != 0) GTEST_SKIP() << "script (util-linux) is not installed";
  std::ofstream(dir.path() / "tty.sh") << "cd '" << kRoot.string() << "'\n" << prelude << "quiet_run '" << log
                                       << "' 'configuring build/' fake_build\n";
  r = Bash(dir.path(), "script -qec \"bash '" + (dir.path() / "tty.sh").string() + "'\" /dev/null");
  EXPECT_EQ(r.code, 0) << r.output;
  EXPECT_NE(r.output.find("\r\033[Kzorblast: configuring build/\r\033[Kzorblast: building 1/2\r\033[Kzorblast: "
                          "building 2/2"),
            std::string::npos)
      << r.output;
  EXPECT_EQ(r.output.find("warning"), std::string::npos) << r.output;
}

// A copy of the script in a folder of its own, with stand-ins for dpkg-query (all installed), cmake (it
// records its arguments and writes the cache it was asked for) and the game (it records its options):
// players get the release build, --dev asks for the development build, and each switch reconfigures.
TEST(StartScript, PlayBuildsTheReleaseBuildUnlessTheDevelopmentBuildIsAskedFor) {
  TempDir dir("dev-build");
  const fs::path root = dir.path() / "root", bin = dir.path() / "bin";
  fs::create_directories(root / "scripts");
  fs::create_directories(bin);
  fs::copy_file(kRoot / "zorblast", root / "zorblast");
  for (const char* script : {"apt.sh", "quiet-build.sh"}) fs::copy_file(kRoot / "scripts" / script, root / "scripts" / script);
  const auto tool = [&](const char* name, const std::string& body) {
    std::ofstream(bin / name) << "#!/bin/bash\n" << body << "\n";
    fs::permissions(bin / name, fs::perms::owner_all);
  };
  tool("dpkg-query", "echo -n 'install ok installed'");
  const std::string cmakeLog = (dir.path() / "cmake.log").string(), gameLog = (dir.path() / "game.log").string();
  tool("cmake",
       "echo \"$*\" >>'" + cmakeLog + "'\n"
       "build='" + (root / "build").string() + "'\n"
       "for a in \"$@\"; do\n"
       "  if [[ \"$a\" == -DZORBLAST_DEV_BUILD:BOOL=* ]]; then\n"
       "    mkdir -p \"$build\"; echo \"ZORBLAST_DEV_BUILD:BOOL=${a#*=}\" >\"$build/CMakeCache.txt\"\n"
       "  fi\n"
       "done\n"
       "if [[ \"$1\" == --build ]]; then\n"
       "  mkdir -p \"$build/bin\"\n"
       "  printf '#!/bin/bash\\necho \"$*\" >>%s\\n' '" + gameLog + "' >\"$build/bin/zorblast-game\"\n"
       "  chmod +x \"$build/bin/zorblast-game\"\n"
       "fi");
  const auto play = [&](const std::string& options) {
    fs::remove(cmakeLog);
    fs::remove(gameLog);
    const ShellResult r = testsupport::RunShell("cd '" + root.string() + "' && PATH='" + bin.string() +
                                                "':$PATH timeout -k 5 60 ./zorblast " + options + " 2>&1");
    EXPECT_EQ(r.code, 0) << options << ": " << r.output;
    return std::pair{Slurp(cmakeLog), Slurp(gameLog)};
  };
  const std::string release = "-DZORBLAST_DEV_BUILD:BOOL=OFF", development = "-DZORBLAST_DEV_BUILD:BOOL=ON";

  auto [cmake, game] = play("play --headless --server none --seconds 1");
  EXPECT_NE(cmake.find("--preset default " + release), std::string::npos) << cmake;
  EXPECT_EQ(game, "--headless --server none --seconds 1\n");
  std::tie(cmake, game) = play("play --headless --dev --server none");
  EXPECT_NE(cmake.find(development), std::string::npos) << cmake;
  EXPECT_EQ(game, "--headless --server none\n") << "--dev is the script's, not the game's";
  std::tie(cmake, game) = play("--dev --headless --server none");
  EXPECT_EQ(cmake.find("-DZORBLAST_DEV_BUILD"), std::string::npos) << "already the development build: " << cmake;
  std::tie(cmake, game) = play("--headless --server none");
  EXPECT_NE(cmake.find(release), std::string::npos) << "back to the players' build: " << cmake;
}

}  // namespace
