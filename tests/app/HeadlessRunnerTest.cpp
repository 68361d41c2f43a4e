// Runs the real zorblast-game binary headless and checks its command-line contract.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

namespace {
namespace fs = std::filesystem;

struct Result {
  int code = -1;
  std::string output;  // stdout and stderr
};

Result RunGame(const std::string& args) {
  const std::string cmd = std::string(ZORBLAST_BINARY_DIR) + "/bin/zorblast-game " + args + " 2>&1";
  Result r;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.output.append(buf, n);
  const int status = pclose(p);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

std::string Slurp(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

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
  const Result r = RunGame(Base() + " --seconds 2 --dump-state " + dump.string() + " --trace " + trace.string());
  ASSERT_EQ(r.code, 0) << r.output;
  const auto state = nlohmann::json::parse(Slurp(dump));
  EXPECT_EQ(state["engine"]["frame"], 120);
  EXPECT_NEAR(state["engine"]["realtime"].get<double>(), 2.0, 1e-9);

  std::istringstream lines(Slurp(trace));
  std::string line;
  int count = 0;
  double lastRt = -1;
  while (std::getline(lines, line)) {
    const auto ev = nlohmann::json::parse(line);  // one JSON object per line
    ASSERT_TRUE(ev.contains("event") && ev.contains("t") && ev.contains("rt"));
    EXPECT_GE(ev["rt"].get<double>(), lastRt);
    lastRt = ev["rt"].get<double>();
    ++count;
  }
  EXPECT_GE(count, 2);  // at least start and exit
}

TEST_F(HeadlessRunner, BadOptionsExitWithTwoAndOneLine) {
  const std::string cases[] = {
      "--no-such-option",
      "--frames",
      "--frames -3",
      "--seconds soon",
      "--seed x",
      "--script " + (dir / "missing.txt").string(),
  };
  for (const std::string& c : cases) {
    const Result r = RunGame(Base() + " " + c);
    EXPECT_EQ(r.code, 2) << c;
    EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << c << ": " << r.output;
  }
}

TEST_F(HeadlessRunner, HelpListsEveryOption) {
  const Result r = RunGame("--help");
  ASSERT_EQ(r.code, 0);
  for (const char* opt : {"--headless", "--data-dir", "--seed", "--frames", "--seconds", "--server", "--script",
                          "--trace", "--dump-state", "--help"})
    EXPECT_NE(r.output.find(opt), std::string::npos) << opt;
}

TEST_F(HeadlessRunner, MalformedScriptNamesTheLine) {
  const fs::path script = dir / "bad.txt";
  std::ofstream(script) << "# warm-up\n0.5 tap left\n1.0 jump\n";
  const Result r = RunGame(Base() + " --frames 5 --script " + script.string());
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.output.find("line 3"), std::string::npos) << r.output;
}

}  // namespace
