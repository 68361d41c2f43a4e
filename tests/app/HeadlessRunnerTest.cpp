// Runs the real zorblast-game binary headless and checks its command-line contract.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/Options.h"
#include "support/RunBinary.h"

namespace {
namespace fs = std::filesystem;

using testsupport::ReadTrace;
using testsupport::RunResult;
using testsupport::Slurp;

RunResult RunGame(const std::string& args) { return testsupport::RunBinary("zorblast-game", args); }

// Gives each test a folder of its own. The process id and the test name in its path keep tests
// that run at the same time apart, and SetUp clears whatever an earlier process with the same id
// left behind.
class HeadlessRunner : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("zorblast-runner-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  std::string Base() const { return "--headless --server none --data-dir " + (dir / "data").string(); }
  fs::path dir;
};

TEST_F(HeadlessRunner, RunsForTheGivenTimeAndWritesTheStateDump) {
  const fs::path dump = dir / "s.json";
  const fs::path trace = dir / "t.jsonl";
  const RunResult r = RunGame(Base() + " --seconds 2 --dump-state " + dump.string() + " --trace " + trace.string());
  ASSERT_EQ(r.code, 0) << r.output;
  const auto state = nlohmann::json::parse(Slurp(dump));
  // Game time advances in steps of 1/60 s, so 2 s are exactly 120 frames however fast the machine
  // is.
  EXPECT_EQ(state["engine"]["frame"], 120);
  EXPECT_NEAR(state["engine"]["realtime"].get<double>(), 2.0, 1e-9);

  // Starts below zero so that a first event at time 0 passes. Equal times are allowed, since
  // several events can fall in one frame.
  double lastRt = -1;
  const auto events = ReadTrace(trace);  // one JSON object per line
  for (const auto& ev : events) {
    ASSERT_TRUE(ev.contains("event") && ev.contains("t") && ev.contains("rt"));
    EXPECT_GE(ev["rt"].get<double>(), lastRt);
    lastRt = ev["rt"].get<double>();
  }
  EXPECT_GE(events.size(), 2u);  // at least start and exit
}

// A test that forgets the cap still ends: the helper gives the run its default game time.
TEST_F(HeadlessRunner, ARunWithoutACapStopsAtTheHelpersDefault) {
  const fs::path dump = dir / "s.json";
  const RunResult r = RunGame(Base() + " --dump-state " + dump.string());
  ASSERT_EQ(r.code, 0) << r.output;
  EXPECT_NEAR(nlohmann::json::parse(Slurp(dump))["engine"]["realtime"].get<double>(),
              testsupport::kDefaultGameSeconds, 0.05);
}

TEST_F(HeadlessRunner, BadOptionsExitWithTwoAndOneLine) {
  // Each case is a fault of the command line itself. A script file that does not exist counts as
  // one (exit code 2), while a script that exists but cannot be used gives exit code 1 in the
  // tests below.
  const std::string cases[] = {
      "--no-such-option",
      "--frames",
      "--frames -3",
      "--seconds soon",
      "--seed x",
      "--script " + (dir / "missing.txt").string(),
  };
  for (const std::string& c : cases) {
    // The case comes last, after options that are valid, so it alone can cause the failure and
    // "--frames" really has no value behind it.
    const RunResult r = RunGame(Base() + " " + c);
    EXPECT_EQ(r.code, 2) << c;
    EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << c << ": " << r.output;
  }
}

// True when the text holds a byte that a terminal would act on (escape sequences, bell, erase).
bool HasControlBytes(const std::string& text) {
  // The cast matters where char is signed: a byte such as 0x9b would be negative there and count
  // as below 0x20. Bytes from 0x80 up are not reported here; the garbage script's expected message
  // pins those down.
  return std::any_of(text.begin(), text.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return (u < 0x20 && u != '\n') || u == 0x7f;
  });
}

TEST_F(HeadlessRunner, UnusableInputGetsOneEscapedLineAndExitCodeOne) {
  const fs::path file = dir / "plain.txt";
  std::ofstream(file) << "not a folder";
  const fs::path garbage = dir / "garbage.txt";
  // The literal is split before "boom" because a hex escape takes every hex digit that follows,
  // and the b would become part of \x01. The valid first line makes sure the message counts lines.
  std::ofstream(garbage, std::ios::binary) << "0.5 back\n1 \x1b[2J\x07\x9b\xff\x01" "boom\n";
  const fs::path nanTime = dir / "nan.txt";
  std::ofstream(nanTime) << "nan back\n";
  // The shell expands these arguments, so '' arrives as an empty value and printf produces real
  // escape bytes. The doubled backslashes in the expected texts stand for the visible form, a
  // backslash, an x and two digits.
  const struct {
    std::string args;
    int code;
    const char* says;
  } cases[] = {
      {"--data-dir ''", 1, "empty"},
      {"--data-dir " + file.string(), 1, "is a file"},
      {"--data-dir " + (file / "below").string(), 1, "cannot use the data folder"},
      {"--script " + dir.string(), 1, "is a folder"},
      {"--seconds inf", 1, "finite"},
      {"--seconds 1e300", 1, "finite"},
      {"--script " + nanTime.string(), 1, "script line 1"},
      {"--script " + garbage.string(), 1, "script line 2: unknown command '\\x1b[2J\\x07\\x9b\\xff\\x01boom'"},
      // A malformed command line stays exit code 2, escaped all the same.
      {"\"--$(printf '\\033]0;owned\\007')\"", 2, "unknown option '--\\x1b]0;owned\\x07'"},
      {"--seed \"$(printf '\\033[31m7')\"", 2, "\\x1b[31m7"},
  };
  for (const auto& c : cases) {
    // A case's own --data-dir follows the one from Base() and must win over it. The frame cap
    // keeps the run short should the input be accepted after all.
    const RunResult r = RunGame(Base() + " --frames 5 " + c.args);
    EXPECT_EQ(r.code, c.code) << c.args << ": " << r.output;
    EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << c.args << ": " << r.output;
    EXPECT_NE(r.output.find(c.says), std::string::npos) << c.args << ": " << r.output;
    EXPECT_FALSE(HasControlBytes(r.output)) << c.args;
  }
}

TEST_F(HeadlessRunner, HelpListsEveryOption) {
  const RunResult r = RunGame("--help");
  ASSERT_EQ(r.code, 0);
  // A plain substring search, so the order and layout of the help text are free to change.
  for (const char* opt : {"--headless", "--data-dir", "--seed", "--frames", "--seconds", "--server", "--script",
                          "--trace", "--dump-state", "--help"})
    EXPECT_NE(r.output.find(opt), std::string::npos) << opt;
}

// A normal start says nothing at all; one with nothing to do says so at once on stdout, and Ctrl+C stops it.
TEST_F(HeadlessRunner, ANormalStartIsSilentAndAnIdleOneSaysWhatItIsDoing) {
  const RunResult quiet = RunGame(Base() + " --seconds 3");
  EXPECT_EQ(quiet.code, 0);
  EXPECT_EQ(quiet.output, "");

  // Started by hand instead of through RunGame, whose helper would add a time cap and so give the
  // run something to do. Only descriptor 1 is redirected into the pipe, which proves that the line
  // goes to stdout.
  int out[2];
  ASSERT_EQ(::pipe(out), 0);
  const std::string program = std::string(ZORBLAST_BINARY_DIR) + "/bin/zorblast-game";
  const std::string data = (dir / "data").string();
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::dup2(out[1], 1);
    ::close(out[0]);
    // The guard stops a run that never says anything, so that the read below ends.
    ::execlp("timeout", "timeout", "-s", "INT", "120", program.c_str(), "--headless", "--server", "none", "--data-dir",
             data.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(out[1]);
  std::string first;
  // Reads byte by byte up to the first newline, so it returns while the game is still running. It
  // also ends at end of file, which can only come because the parent has closed its own copy of
  // the write end.
  for (char ch = 0; first.find('\n') == std::string::npos && ::read(out[0], &ch, 1) == 1;) first += ch;
  ::kill(child, SIGINT);
  int status = 0;
  ::waitpid(child, &status, 0);
  ::close(out[0]);
  EXPECT_NE(first.find("running headless with nothing to do"), std::string::npos) << first;
  EXPECT_NE(first.find("--autoplay"), std::string::npos) << first;
  // The child is timeout, which passes SIGINT on to the game and then dies by the signal that
  // ended it. A run stopped by the 120 s guard exits with 124 and a failed exec with 127, so
  // neither passes here.
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << status;
}

// A wait for a panel that never shows ends the run with exit code 3 and its line, and still leaves the dump.
TEST_F(HeadlessRunner, AWaitThatGivesUpEndsTheRunWithItsLine) {
  const fs::path script = dir / "wait.txt";
  std::ofstream(script) << "# the loading screen comes first\n0.5 wait NoSuchPanel 4\n1.0 back\n";
  const fs::path dump = dir / "s.json";
  const RunResult r = RunGame(Base() + " --seconds 60 --script " + script.string() + " --dump-state " + dump.string());
  EXPECT_EQ(r.code, app::kExitWaitGaveUp) << r.output;
  // Compares the whole output, so a second line or other noise fails the test as well.
  EXPECT_EQ(r.output, "zorblast-game: script line 2: gave up waiting for NoSuchPanel after 4 s (it was not shown)\n");
  ASSERT_TRUE(fs::exists(dump));
  EXPECT_NEAR(nlohmann::json::parse(Slurp(dump))["engine"]["realtime"].get<double>(), 4.5, 0.05);
}

// A profile.db that is a folder: the game plays on a profile in memory and its first screen says so.
TEST_F(HeadlessRunner, AProfileThatCanOnlyLiveInMemoryIsAnnouncedOnScreen) {
  fs::create_directories(dir / "data/profile.db");
  const fs::path trace = dir / "t.jsonl";
  const RunResult r = RunGame(Base() + " --seconds 1 --trace " + trace.string());
  ASSERT_EQ(r.code, 0) << r.output;
  std::vector<std::string> alerts;
  for (const auto& ev : ReadTrace(trace))
    if (ev["event"] == "alert") alerts.push_back(ev["title"]);
  EXPECT_EQ(alerts,
            std::vector<std::string>{"Your profile cannot be opened: you can play, but nothing will be saved."});
}

TEST_F(HeadlessRunner, MalformedScriptNamesTheLine) {
  const fs::path script = dir / "bad.txt";
  std::ofstream(script) << "# warm-up\n0.5 tap left\n1.0 jump\n";
  const RunResult r = RunGame(Base() + " --frames 5 --script " + script.string());
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.output.find("line 3"), std::string::npos) << r.output;
}

// A run without a person (headless, or the bot in a window) that names no data folder plays on a folder
// of its own, gone when it ends: the player's folder ($XDG_DATA_HOME/zorblast) is never made or touched.
// Named with --data-dir, the same runs keep their profile there.
TEST_F(HeadlessRunner, RunsWithoutADataFolderLeaveThePlayersFolderAlone) {
  const fs::path xdg = dir / "xdg", tmp = dir / "tmp";
  fs::create_directories(tmp);
  const std::string program = std::string(ZORBLAST_BINARY_DIR) + "/bin/zorblast-game";
  for (const std::string args : {"--headless --server none --frames 60",
                                 "--headless --server none --ads-fill 0 --autoplay --bot-skill 0 --seconds 40"}) {
    const RunResult r = testsupport::RunShell("XDG_DATA_HOME='" + xdg.string() + "' TMPDIR='" + tmp.string() +
                                              "' timeout -k 5 120 '" + program + "' " + args + " 2>&1");
    EXPECT_EQ(r.code, 0) << args << ": " << r.output;
    EXPECT_FALSE(fs::exists(xdg)) << args;
    EXPECT_TRUE(fs::is_empty(tmp)) << args << ": the throw-away folder was left behind";

    const fs::path named = dir / "named";
    fs::remove_all(named);
    const RunResult kept = RunGame(args + " --data-dir " + named.string());
    EXPECT_EQ(kept.code, 0) << args << ": " << kept.output;
    EXPECT_TRUE(fs::exists(named / "profile.db")) << args;
  }
}

}  // namespace
