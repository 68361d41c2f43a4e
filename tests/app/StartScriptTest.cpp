// The ./zorblast script's own work around the programs it runs: the packages of each role and why
// installing them failed, the quiet build with its one progress line and its log, which build (release
// or development) it makes, a stdout that holds only the command's output, signals passed on to its
// child, the benchmark check, and the web version's build and serving.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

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
  tool("dpkg-query", "[[ \" $* \" == *' fonts-nanum '* ]] || echo -n 'install ok installed'");
  tool("apt-get", "cat '" + (kRoot / "tests/app/apt-output/lock-held.txt").string() + "'; exit 100");
  tool("sudo", "exec \"$@\"");
  const ShellResult r = Bash(dir.path(), "PATH='" + bin.string() + "':$PATH ./zorblast play --help");
  EXPECT_EQ(r.code, 1) << r.output;
  EXPECT_NE(r.output.find("zorblast: could not install fonts-nanum: another package manager holds the lock (process 4242, "
                          "apt-get): wait until it has finished, then retry"),
            std::string::npos)
      << r.output;
  EXPECT_NE(r.output.find("apt-get install fonts-nanum"), std::string::npos) << r.output;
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
  fs::copy(kRoot / "scripts", root / "scripts");
  const auto tool = [&](const char* name, const std::string& body) {
    std::ofstream(bin / name) << "#!/bin/bash\n" << body << "\n";
    fs::permissions(bin / name, fs::perms::owner_all);
  };
  tool("dpkg-query", "echo -n 'install ok installed'");
  tool("ninja", "echo 'zorblast_play: phony'");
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

// The packages of each role: playing brings no database, proxy, sanitizer, test or benchmark tool, and
// the roles of ./zorblast test and bench bring what the suite and the benchmark table run.
TEST(StartScript, EachRoleListsWhatItsCommandNeedsAndPlayingNothingMore) {
  TempDir dir("roles");
  const auto packages = [&](const std::string& roles) {
    const ShellResult r = Bash(dir.path(), "source scripts/packages.sh\nrole_packages " + roles + " | tr '\\n' ' '");
    EXPECT_EQ(r.code, 0) << r.output;
    return " " + r.output;
  };
  const std::string play = packages("play");
  for (const char* notToPlay : {"postgresql", "haproxy", "clang", "libclang-rt-14-dev", "libgtest-dev", "libgmock-dev",
                                "libbenchmark-dev", "xvfb", "xauth", "wrk", "nginx-light"})
    EXPECT_EQ(play.find(std::string(" ") + notToPlay + " "), std::string::npos) << notToPlay << " in play:" << play;
  const struct {
    const char* roles;
    std::vector<const char*> has;
  } cases[] = {
      {"play", {"cmake", "ninja-build", "libsdl2-dev", "libpq-dev", "librsvg2-dev", "fonts-nanum"}},
      {"play test", {"libsdl2-dev", "clang", "libclang-rt-14-dev", "libgtest-dev", "libgmock-dev", "postgresql",
                     "haproxy", "xvfb", "xauth", "python3"}},
      {"play bench", {"libsdl2-dev", "libbenchmark-dev", "python3", "curl", "xvfb"}},
      {"bench-server deploy", {"wrk", "nginx-light", "postgresql", "haproxy"}},
  };
  for (const auto& c : cases) {
    const std::string list = packages(c.roles);
    for (const char* package : c.has)
      EXPECT_NE(list.find(std::string(" ") + package + " "), std::string::npos) << package << " not in " << c.roles;
  }
}

// A copy of the launcher in a folder of its own, with stand-ins on PATH for dpkg-query (STANDIN_MISSING:
// nothing is installed), apt-get and sudo (they record how they were called), cmake (it records its
// arguments, says things on stdout and stderr as the real one does, writes the cache it was asked for
// and "builds" stand-ins for the game, the server and the benchmarks), ninja (it knows the targets) and
// nproc. Each stand-in program records what it was given in the folder's log.
class Launcher : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(root / "bench");
    fs::create_directories(bin);
    fs::copy_file(kRoot / "zorblast", root / "zorblast");
    fs::copy(kRoot / "scripts", root / "scripts");
    fs::copy_file(kRoot / "bench/targets.tsv", root / "bench/targets.tsv");
    Tool(bin / "dpkg-query", "[[ -n \"${STANDIN_MISSING:-}\" ]] || echo -n 'install ok installed'");
    Tool(bin / "apt-get", "echo \"apt-get LC_ALL=$LC_ALL $*\" >>'" + log + "'");
    Tool(bin / "sudo", "exec \"$@\"");
    Tool(bin / "nproc", "echo \"${STANDIN_CORES:-8}\"");
    // As long a list as the real one's, so that a reader that stops at the first match would cut it short.
    Tool(bin / "ninja", "printf '%s: phony\\n' zorblast_play zorblast-server zorblast-sim zorblast-bench\n"
                        "seq 200000 | sed 's/$/.o: CXX_COMPILER/'");
    Tool(bin / "cmake",
         "echo \"cmake $*\" >>'" + log + "'\n"
         "echo 'cmake says -- Configuring done'; echo 'cmake warns' >&2\n"
         "build='" + (root / "build").string() + "'\n"
         "for a in \"$@\"; do\n"
         "  [[ \"$a\" != -DZORBLAST_DEV_BUILD:BOOL=* ]] || { mkdir -p \"$build\"; echo \"${a#-D}\" >\"$build/CMakeCache.txt\"; }\n"
         "done\n"
         "[[ \"$1\" != --build ]] || { mkdir -p \"$build/bin\"; cp '" + (dir.path() / "programs").string() + "'/* \"$build/bin/\"; }");
    fs::create_directories(dir.path() / "programs");
    // The game and the server: they say they started and, when stopped, that they were, with the signal.
    Program("zorblast-game",
            "echo \"game $*\" >>'" + log + "'\necho 'the game plays'\n"
            "trap 'echo game got TERM >>\"" + log + "\"; exit 143' TERM\n"
            "trap 'echo game got INT >>\"" + log + "\"; exit 130' INT\n"
            "[[ -n \"${STANDIN_LINGER:-}\" ]] || exit 0\n"
            // Lingering, it lets go of the test's pipe and gives up by itself should nothing stop it.
            "exec >/dev/null\necho 'game waits' >>'" + log + "'\nfor i in $(seq 400); do sleep 0.05; done");
    Program("zorblast-server",
            "echo \"server $*\" >>'" + log + "'\n"
            "if [[ \"$1\" == coupon ]]; then echo CODE-1; exit 0; fi\n"
            "trap 'echo server got TERM >>\"" + log + "\"; exit 0' TERM\n"
            "echo 'listening on http://127.0.0.1:4321'\n[[ -z \"${STANDIN_QUICK:-}\" ]] || exit 0\n"
            "exec >/dev/null\nfor i in $(seq 400); do sleep 0.05; done");
  }
  static void Tool(const fs::path& file, const std::string& body) {
    std::ofstream(file) << "#!/bin/bash\n" << body << "\n";
    fs::permissions(file, fs::perms::owner_all);
  }
  void Program(const char* name, const std::string& body) { Tool(dir.path() / "programs" / name, body); }
  // Runs a bash script in the copy's folder with the stand-ins first on PATH; stdout and stderr apart.
  ShellResult Run(const std::string& body, std::string* err = nullptr) {
    std::ofstream(dir.path() / "run.sh") << "set -uo pipefail\ncd '" << root.string() << "'\nexport PATH='"
                                         << bin.string() << "':$PATH XDG_DATA_HOME='" << (dir.path() / "xdg").string()
                                         << "'\n" << body << "\n";
    const fs::path errFile = dir.path() / "stderr.txt";
    const ShellResult r =
        testsupport::RunShell("timeout -k 5 120 bash '" + (dir.path() / "run.sh").string() + "' 2>'" + errFile.string() + "'");
    if (err) *err = Slurp(errFile);
    return r;
  }
  std::string Log() const { return Slurp(log); }

  TempDir dir{"launcher"};
  fs::path root = dir.path() / "root", bin = dir.path() / "bin";
  std::string log = (dir.path() / "log.txt").string();
};

// Playing on a machine that has nothing: apt installs the play role alone, in the C locale whose messages
// the failure reasons match, and a configured build looks again for what was just installed.
TEST_F(Launcher, PlayInstallsThePlayRoleAndConfiguresAgainAfterAnInstall) {
  fs::create_directories(root / "build");
  std::ofstream(root / "build/CMakeCache.txt") << "ZORBLAST_DEV_BUILD:BOOL=OFF\n";
  std::string err;
  const ShellResult r = Run("STANDIN_MISSING=1 ./zorblast play --headless --server none", &err);
  EXPECT_EQ(r.code, 0) << err;
  const std::string log = Log();
  const size_t install = log.find("apt-get LC_ALL=C install");
  ASSERT_NE(install, std::string::npos) << log;
  const std::string installed = log.substr(install, log.find('\n', install) - install) + " ";
  EXPECT_NE(installed.find(" libsdl2-dev "), std::string::npos) << installed;
  for (const char* notToPlay : {" postgresql ", " haproxy ", " clang ", " libgtest-dev ", " libbenchmark-dev ", " xvfb "})
    EXPECT_EQ(installed.find(notToPlay), std::string::npos) << notToPlay << installed;
  EXPECT_NE(log.find("cmake -S " + root.string() + " -B " + (root / "build").string()), std::string::npos) << log;
}

// Every command's stdout is its program's alone: the build's chatter is in build/build.log.
TEST_F(Launcher, StdoutHoldsOnlyTheCommandsOwnOutput) {
  std::string err;
  ShellResult r = Run("code=$(./zorblast server coupon create --rubi 5) || exit\nprintf '[%s]' \"$code\"", &err);
  EXPECT_EQ(r.code, 0) << err;
  EXPECT_EQ(r.output, "[CODE-1]") << err;
  EXPECT_NE(Slurp(root / "build/build.log").find("cmake says -- Configuring done"), std::string::npos);
  EXPECT_NE(Slurp(root / "build/build.log").find("cmake warns"), std::string::npos);

  r = Run("./zorblast play --headless --server none", &err);
  EXPECT_EQ(r.code, 0) << err;
  EXPECT_EQ(r.output, "the game plays\n") << err;
}

// A SIGTERM or SIGINT to the launcher reaches the game, which it waits for, then stops the local server,
// and its status is the game's. (A program started in the background here has SIGINT ignored; env
// gives the launcher the default back, as a terminal starts it.)
TEST_F(Launcher, ASignalToTheLauncherStopsTheGameAndThenTheLocalServer) {
  for (const std::string signal : {"TERM", "INT"}) {
    fs::remove(log);
    std::string err;
    const ShellResult r = Run("STANDIN_LINGER=1 env --default-signal=INT ./zorblast play --headless & pid=$!\n"
                              "for i in $(seq 400); do grep -q 'game waits' '" + log + "' 2>/dev/null && break; sleep 0.05; done\n"
                              "kill -" + signal + " $pid\nwait $pid\necho \"launcher $?\"",
                              &err);
    EXPECT_EQ(r.output, "the game plays\nlauncher " + std::string(signal == "TERM" ? "143" : "130") + "\n")
        << signal << ": " << err;
    const std::string log = Log();
    const size_t game = log.find("game got " + signal), server = log.find("server got TERM");
    EXPECT_NE(game, std::string::npos) << signal << ": " << log;
    EXPECT_NE(server, std::string::npos) << signal << ": " << log;
    EXPECT_LT(game, server) << "the server went before the game: " << log;
  }
}

// bench prints its table on stdout; a missed target is an exit status with --check only. A target set for
// a number of cores scales to the machine's: 100 s for the simulator's study meets a 60 s target set for
// 16 cores on 8 (120 s), and misses it on 32 (30 s).
TEST_F(Launcher, BenchCheckFailsOnAMissedTargetScaledToTheCores) {
  Program("zorblast-bench",
          "for a in \"$@\"; do [[ \"$a\" != --benchmark_out=* ]] || out=\"${a#*=}\"; done\n"
          "echo '{\"benchmarks\": [{\"name\": \"BM_FrameMixed\", \"run_type\": \"iteration\", \"real_time\": 900, "
          "\"time_unit\": \"us\"}]}' >\"$out\"");
  std::ofstream(root / "bench/sim_bench.sh") << "#!/bin/bash\necho 'seconds_30000_runs 100'\n";
  fs::permissions(root / "bench/sim_bench.sh", fs::perms::owner_all);
  const struct {
    const char* args;
    const char* cores;
    int code;
    const char* row;
    bool missed;
  } cases[] = {
      {"bench", "8", 0, "BM_FrameMixed", true},
      {"bench --check", "8", 4, "BM_FrameMixed", true},
      {"bench sim --check", "8", 0, "sim:seconds_30000_runs", false},
      {"bench sim --check", "32", 4, "sim:seconds_30000_runs", true},
  };
  for (const auto& c : cases) {
    std::string err;
    const ShellResult r = Run(std::string("STANDIN_CORES=") + c.cores + " ./zorblast " + c.args, &err);
    EXPECT_EQ(r.code, c.code) << c.args << " on " << c.cores << ": " << r.output << err;
    const size_t row = r.output.find(c.row);
    ASSERT_NE(row, std::string::npos) << c.args << ": " << r.output;
    const std::string line = r.output.substr(row, r.output.find('\n', row) - row);
    EXPECT_EQ(line.find("MISSED") != std::string::npos, c.missed) << c.args << " on " << c.cores << ": " << line;
  }
}

// bench web builds the web folder where ./zorblast web serves it from, hands it with the server to the
// browser benchmark and prints the web figures beside their targets; --check fails on a missed one.
TEST_F(Launcher, BenchWebMeasuresTheBuiltFolderAgainstTheWebTargets) {
  fs::create_directories(root / "scripts/web");
  Tool(root / "scripts/web/build.sh", "echo \"web-build $*\" >>'" + log + "'\nprintf '<!doctype html>' >\"$1/index.html\"");
  fs::create_directories(root / "bench/web");
  const struct {
    const char* args;
    const char* mb;
    int code;
    bool missed;
  } cases[] = {
      {"bench web", "4.2", 0, false},
      {"bench web --check", "4.2", 0, false},
      {"bench web", "7.5", 0, true},
      {"bench web --check", "7.5", 4, true},
  };
  for (const auto& c : cases) {
    Tool(root / "bench/web/web_bench.sh",
         "echo \"web-bench $*\" >>'" + log + "'\necho 'first_visit_mb " + c.mb + "'\necho 'cold_load_ms 900'");
    fs::remove(log);
    std::string err;
    const ShellResult r = Run(std::string("./zorblast ") + c.args, &err);
    EXPECT_EQ(r.code, c.code) << c.args << " " << c.mb << ": " << r.output << err;
    const std::string web = (root / "build/web").string();
    EXPECT_NE(Log().find("web-build " + web + "\n"), std::string::npos) << Log();
    EXPECT_NE(Log().find("web-bench " + (root / "build/bin/zorblast-server").string() + " " + web + "\n"), std::string::npos)
        << Log();
    for (const char* figure : {"web:first_visit_mb", "web:cold_load_ms"}) {
      const size_t row = r.output.find(figure);
      ASSERT_NE(row, std::string::npos) << c.args << ": " << r.output;
      const std::string line = r.output.substr(row, r.output.find('\n', row) - row);
      const bool missed = c.missed && std::string(figure) == "web:first_visit_mb";
      EXPECT_EQ(line.find("MISSED") != std::string::npos, missed) << c.args << " " << c.mb << ": " << line;
    }
  }
  std::string err;
  EXPECT_EQ(Run("./zorblast bench web --bogus", &err).code, 2) << err;
}

// ./zorblast web builds with scripts/web/build.sh, precompresses the folder and serves it with the
// server; --out only writes the folder; without the build script it says so and serves nothing.
TEST_F(Launcher, WebBuildsThroughTheWebScriptAndServesOrWritesTheFolder) {
  const std::string state = "XDG_STATE_HOME='" + (dir.path() / "state").string() + "' ";
  fs::remove_all(root / "scripts/web");
  std::string err;
  ShellResult r = Run(state + "./zorblast web", &err);
  EXPECT_EQ(r.code, 1) << err;
  EXPECT_NE(err.find("the web build is missing"), std::string::npos) << err;
  EXPECT_EQ(Log().find("server serve"), std::string::npos) << Log();

  fs::create_directories(root / "scripts/web");
  Tool(root / "scripts/web/build.sh", "echo \"web-build $*\" >>'" + log + "'\necho 'emcc chatter'\n"
                                      "printf '<!doctype html>%0500d' 0 >\"$1/index.html\"\n"
                                      "printf 'var a=1;%0900d' 0 >\"$1/zorblast.3f9a1c2e.js\"\n"
                                      "printf 'png' >\"$1/icon.png\"");
  const fs::path site = dir.path() / "site";
  r = Run("cd '" + dir.path().string() + "' && '" + (root / "zorblast").string() + "' web --out site", &err);
  EXPECT_EQ(r.code, 0) << err;
  EXPECT_EQ(r.output, "") << "the build's chatter belongs in its log";
  EXPECT_NE(Log().find("web-build " + site.string() + "\n"), std::string::npos) << "relative to where it was typed: " << Log();
  EXPECT_EQ(Log().find("server serve"), std::string::npos) << Log();
  EXPECT_TRUE(fs::exists(site / "zorblast.3f9a1c2e.js.gz"));
  EXPECT_TRUE(fs::exists(site / "index.html.gz"));
  EXPECT_FALSE(fs::exists(site / "icon.png.gz")) << "compressed already";
  const ShellResult unpacked = testsupport::RunShell("gzip -dc '" + (site / "index.html.gz").string() + "'");
  EXPECT_EQ(unpacked.output, Slurp(site / "index.html"));

  fs::remove(log);
  r = Run(state + "STANDIN_QUICK=1 ./zorblast web --listen 0.0.0.0 --port 9000", &err);
  EXPECT_EQ(r.code, 0) << err;
  EXPECT_EQ(r.output, "listening on http://127.0.0.1:4321\n") << err;
  const std::string calls = Log();
  EXPECT_NE(calls.find("web-build " + (root / "build/web").string() + "\n"), std::string::npos) << calls;
  EXPECT_NE(calls.find("server serve --web " + (root / "build/web").string() + " --listen 0.0.0.0 --port 9000 "),
            std::string::npos)
      << calls;

  for (const char* wrong : {"web --port", "web --port 70000", "web --cert c.pem", "web --bogus"}) {
    r = Run(std::string("./zorblast ") + wrong, &err);
    EXPECT_EQ(r.code, 2) << wrong << ": " << err;
  }
}

// A machine with only what playing needs configures: the tests and benchmarks are left out, not a failure.
TEST(StartScript, TheBuildConfiguresWithoutTheTestAndBenchmarkLibraries) {
  TempDir dir("configure");
  const ShellResult r = testsupport::RunShell(
      "timeout -k 5 300 cmake -S '" + kRoot.string() + "' -B '" + dir.path().string() +
      "' -G Ninja -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON 2>&1");
  ASSERT_EQ(r.code, 0) << r.output;
  const ShellResult targets = testsupport::RunShell("ninja -C '" + dir.path().string() + "' -t targets all 2>&1");
  EXPECT_NE(targets.output.find("zorblast_play:"), std::string::npos);
  EXPECT_EQ(targets.output.find("tests_app:"), std::string::npos);
  EXPECT_EQ(targets.output.find("zorblast-bench:"), std::string::npos);
}

// deploy/run-local without a command prints its usage, the comment at its top, and no line of the script.
TEST(StartScript, RunLocalsUsageIsItsCommentAlone) {
  TempDir dir("run-local-usage");
  const ShellResult r = Bash(dir.path(), "status=0\ndeploy/run-local >/dev/null 2>'" + (dir.path() / "err").string() +
                                             "' || status=$?\necho \"status $status\"");
  EXPECT_EQ(r.output, "status 2\n");
  const std::string usage = Slurp(dir.path() / "err");
  EXPECT_NE(usage.find("deploy/run-local start [N]"), std::string::npos) << usage;
  EXPECT_NE(usage.find("the user ZORBLAST_PG_USER (default nobody).\n"), std::string::npos) << usage;
  for (const char* script : {"set -euo pipefail", "ROOT=", "#"})
    EXPECT_EQ(usage.find(script), std::string::npos) << script << " in:\n" << usage;
}

}  // namespace
