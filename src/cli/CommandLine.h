// The command line of every binary of the project (game, server, simulator, packer), on CLI11.
//
// The house rules, the same for all four: options are read in the order they are given and the first
// fault ends the parse with one line that names the option; --help and --version act where they stand,
// so a fault before them wins and anything after them is not looked at; a repeated option keeps its
// last value; a value that starts with "--" is an option whose value was forgotten.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <CLI/CLI.hpp>

namespace cli {

// The version of the build (CMake's project version), printed by --version as "PROGRAM VERSION".
std::string_view Version();

// Exit code of a malformed command line.
inline constexpr int kMalformed = 2;

// Thrown by a setter that refuses its value: what() is the line to show, exitCode the binary's exit code
// for it (kMalformed, or another for a well-formed value that cannot be used).
class Refusal : public CLI::ParseError {
 public:
  explicit Refusal(const std::string& line, int exitCode = kMalformed) : CLI::ParseError("Refusal", line, exitCode) {}
};

// An app with the house rules, and with -h/--help and --version unless helpText is empty (a binary whose
// option table has rows of its own for them, which call ShowHelp and ShowVersion). helpText is what --help
// prints (a function, since some texts are built from the option rows).
void Prepare(CLI::App& app, std::function<std::string()> helpText);

// End the parse where it stands: Parse returns kHelp with text, or kVersion.
[[noreturn]] void ShowHelp(std::string text);
[[noreturn]] void ShowVersion();

// An option of one value, handed to set as given (set throws Refusal on a value it cannot take).
CLI::Option* AddValue(CLI::App& app, const std::string& name, const std::string& placeholder,
                      std::function<void(const std::string&)> set);
// A switch of no value.
CLI::Option* AddSwitch(CLI::App& app, const std::string& name, std::function<void()> set);

// How a parse ended.
struct Outcome {
  enum Kind { kRun, kHelp, kVersion, kRefused } kind = kRun;
  std::string text;  // kHelp: the help text; kRefused: the one line
  int exitCode = 0;  // kRefused: the exit code (0 otherwise)
};
Outcome Parse(CLI::App& app, const std::vector<std::string>& args);

// For main(): parses, and for help, version or a refusal prints what it should (help and version on stdout,
// "PROGRAM: line" on stderr) and returns the exit code; kRun returns -1 and the program goes on.
int ParseOrExit(CLI::App& app, const std::vector<std::string>& args, std::string_view program);

}  // namespace cli
