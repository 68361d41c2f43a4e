// Command-line options of zorblast-game.
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace app {

// A new option is a field here and one row in OptionTable() (Options.cpp).
struct GameOptions {
  bool headless = false;
  std::string dataDir;     // empty: the XDG data folder
  uint64_t seed = 1;
  bool seedGiven = false;  // without --seed a window run seeds from the clock
  std::optional<int64_t> frames;
  std::optional<double> seconds;  // simulated real time in headless runs
  std::string server;     // empty: the settings file; "none": offline
  // The server time of this launch, Unix seconds; it stands in for the configuration's timestamp.
  std::optional<int64_t> serverTime;
  std::string scriptPath;
  std::string replayPath;  // headless: plays this replay and prints what it reached
  std::string tracePath;
  std::string dumpPath;
  // The headless player.
  bool autoplay = false;
  int runs = 1;
  bool retryWithRubies = false;
  float botSkill = 0.7f;  // a player who knows the controls
  std::optional<double> botReaction;  // seconds from a cue to the bot's tap; unset: the skill's play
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
enum class ParseResult { kRun, kHelp, kVersion, kError, kUnusable };

// Exit code of a run whose input script gave up waiting for an object (HelpText lists every code).
inline constexpr int kExitWaitGaveUp = 3;
// Exit codes of --replay: the file is not a valid replay; it played to another score than it claims.
inline constexpr int kExitReplayInvalid = 1;
inline constexpr int kExitReplayMismatch = 3;

// One row per option. The parser, --help and the check of README's option table all read these rows, so an
// option is described once. The rows are in OptionTable() in Options.cpp.
struct OptionRow {
  std::string_view name;         // "--seed"
  std::string_view placeholder;  // the value's name in --help ("N"); empty: a switch that takes no value
  std::string_view help;         // one line: --help wraps it; README's option table has it as the meaning
  // Parses and checks the value (empty for a switch) into its field of GameOptions. kRun goes on to the next
  // option; any other result ends the parse with it (kError and kUnusable set error).
  ParseResult (*set)(std::string_view name, const std::string& value, GameOptions& options, std::string& error);
  std::string_view detail = {};  // more --help lines, verbatim (not in README's table)
  std::string_view alias = {};   // a second spelling ("-h")
};
std::span<const OptionRow> OptionTable();

// Parses argv into options. On kError and kUnusable, error holds one line that says what is wrong.
ParseResult ParseOptions(const std::vector<std::string>& args, GameOptions& options, std::string& error);
std::string HelpText();

// For a headless run that nothing ends or drives (no bot, no script, no time or frame limit): what it is
// doing and how to stop it or give it something to do. Empty for every other run.
std::string NothingToDoNote(const GameOptions& options);

// text made safe for one terminal line: control characters, DEL, C1 controls and bytes that are not
// UTF-8 become \xNN (a backslash becomes \\); printable ASCII and valid UTF-8 stay as they are.
std::string Printable(std::string_view text);

}  // namespace app
