// Runs a built executable of the project and collects its exit code and output.
#pragma once
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace testsupport {

struct RunResult {
  int code = -1;
  std::string output;  // stdout and stderr
};

// Game time a zorblast-game run gets when its arguments set no --frames or --seconds: every game a test
// starts ends, so one that never quits fails its test at once instead of at ctest's timeout. Far above
// what any run of the suite needs (five autoplay runs take about 250 s of game time).
constexpr int kDefaultGameSeconds = 1200;
// Wall-clock guard over every program a test starts, for a frame that never returns.
constexpr int kWallSeconds = 300;

// Runs a shell command line and collects its exit code and what it writes to stdout (add 2>&1 for both).
inline RunResult RunShell(const std::string& cmd) {
  RunResult r;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.output.append(buf, n);
  const int status = pclose(p);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

// Runs the program at path (args is a shell word list), with the caps above, and collects its exit code
// and output.
inline RunResult RunProgram(const std::string& path, std::string args) {
  const bool game = std::filesystem::path(path).filename() == "zorblast-game";
  const bool capped = args.find("--frames") != std::string::npos || args.find("--seconds") != std::string::npos ||
                      args.find("--help") != std::string::npos;
  if (game && !capped) args += " --seconds " + std::to_string(kDefaultGameSeconds);
  const std::string cmd =
      "timeout -k 5 " + std::to_string(kWallSeconds) + " '" + path + "' " + args + " 2>&1";
  RunResult r = RunShell(cmd);
  if (r.code == 124) r.output += "\n(stopped: still running after " + std::to_string(kWallSeconds) + " s)\n";
  return r;
}

// Runs a built executable of the project (build/bin/name).
inline RunResult RunBinary(const std::string& name, const std::string& args) {
  return RunProgram(std::string(ZORBLAST_BINARY_DIR) + "/bin/" + name, args);
}

inline std::string Slurp(const std::filesystem::path& p) {
  std::ifstream in(p);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

inline std::vector<nlohmann::json> ReadTrace(const std::filesystem::path& p) {
  std::vector<nlohmann::json> out;
  std::istringstream lines(Slurp(p));
  std::string line;
  while (std::getline(lines, line)) out.push_back(nlohmann::json::parse(line));
  return out;
}

// A fresh folder under the temporary directory, removed by the destructor.
class TempDir {
 public:
  explicit TempDir(const std::string& tag)
      : path_(std::filesystem::temp_directory_path() / ("zorblast-" + tag + "-" + std::to_string(::getpid()))) {
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TempDir() { std::filesystem::remove_all(path_); }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace testsupport
