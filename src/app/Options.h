// Command-line options of zorblast-game.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace app {

struct GameOptions {
  bool headless = false;
  std::string dataDir;     // empty: the XDG data folder
  uint64_t seed = 1;
  bool seedGiven = false;  // without --seed a window run seeds from the clock
  std::optional<int64_t> frames;
  std::optional<double> seconds;  // simulated real time in headless runs
  std::string server;     // empty: the settings file; "none": offline
  std::string scriptPath;
  std::string tracePath;
  std::string dumpPath;
  // The headless player.
  bool autoplay = false;
  int runs = 1;
  bool retryWithRubies = false;
  float botSkill = 0.7f;  // a player who knows the controls
  // The window.
  int windowWidth = 540;
  int windowHeight = 960;
  bool exitAfterFirstFrame = false;  // start-up measurement: print the time to the first present, quit
  bool reportLatency = false;        // print the tap-to-present latency at exit
  std::string frameLogPath;          // a line per presented frame (window runs)
  // The local platform services.
  std::optional<double> adsFill;      // share of advertisement loads that fill
  std::optional<double> adsLatency;   // seconds from an advertisement load to its answer
  std::optional<double> adsFailure;   // share of advertisement loads that fail
  std::string gpgSignIn;              // "success" or "failure"; empty: the settings file
};

// kError: the command line itself is malformed (unknown option, missing value, a value not of the option's
// form), exit code 2. kUnusable: well-formed, but a value cannot be used (an empty or non-folder data
// folder, a script that is a folder, an endless run time), exit code 1.
enum class ParseResult { kRun, kHelp, kError, kUnusable };

// Parses argv into options. On kError and kUnusable, error holds one line that says what is wrong.
ParseResult ParseOptions(const std::vector<std::string>& args, GameOptions& options, std::string& error);
std::string HelpText();

// text made safe for one terminal line: control characters, DEL, C1 controls and bytes that are not
// UTF-8 become \xNN (a backslash becomes \\); printable ASCII and valid UTF-8 stay as they are.
std::string Printable(std::string_view text);

}  // namespace app
