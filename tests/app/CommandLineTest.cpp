// The four binaries share one command line: --help and --version answer with exit code 0, and a malformed
// option is one line on stderr that names it, with exit code 2.
#include <gtest/gtest.h>

#include <string>

#include "cli/CommandLine.h"
#include "support/RunBinary.h"

namespace {
using testsupport::RunBinary;

// One row describes a way to start a binary. The malformed-option cases below reuse it with an
// empty usage, because they compare the whole output instead.
struct Command {
  const char* binary;
  // Empty when the options follow the binary's name directly; it still has to be a valid string,
  // since both tests build a std::string from it.
  const char* words;  // the command words before the options
  const char* usage;  // what its --help starts its usage line with
};
// The server appears once without words and once with "serve" under the same usage text, so both
// spellings must reach the same help. Upper and lower case in "usage" matters, as the comparison
// is exact.
constexpr Command kCommands[] = {
    {"zorblast-game", "", "usage: zorblast-game"},
    {"zorblast-server", "", "Usage: zorblast-server [serve]"},
    {"zorblast-server", "serve", "Usage: zorblast-server [serve]"},
    {"zorblast-server", "coupon create", "Usage: zorblast-server coupon create"},
    {"zorblast-server", "coupon import", "Usage: zorblast-server coupon import"},
    {"zorblast-server", "coupon list", "Usage: zorblast-server coupon list"},
    {"zorblast-server", "coupon revoke", "Usage: zorblast-server coupon revoke"},
    {"zorblast-sim", "", "Usage: zorblast-sim"},
    {"zorblast-pack", "", "usage: zorblast-pack"},
};

// Labels a failure with the command that was run. Empty words leave two spaces in a row, which
// affects only the message.
std::string Line(const Command& c, const std::string& args) {
  return std::string(c.binary) + " " + c.words + " " + args;
}

TEST(CommandLine, HelpAndVersionAnswerOnEveryBinary) {
  for (const Command& c : kCommands) {
    const auto help = RunBinary(c.binary, std::string(c.words) + " --help");
    EXPECT_EQ(help.code, 0) << Line(c, "--help") << "\n" << help.output;
    // Searching backwards from position 0 can match only at the very start, so any text printed
    // before the usage line fails the test, while whatever follows it is free.
    EXPECT_EQ(help.output.rfind(c.usage, 0), 0u)
        << Line(c, "--help") << "\n" << help.output;
    const auto version = RunBinary(c.binary, std::string(c.words) + " --version");
    EXPECT_EQ(version.code, 0) << Line(c, "--version") << "\n" << version.output;
    // The answer names the binary without its command words: "coupon create --version" must print
    // "zorblast-server", a space, the version and a newline.
    EXPECT_EQ(version.output, std::string(c.binary) + " " + std::string(cli::Version()) + "\n") << Line(c, "--version");
  }
  // With an empty version the comparison above would still hold for a binary that prints just its
  // name and a space.
  EXPECT_FALSE(cli::Version().empty());
}

TEST(CommandLine, AMalformedOptionIsOneLineNamingIt) {
  // Each row has one expected complaint. "--rubi 1 --bogus 1" supplies the required option so that
  // the unknown one is reported, and "--bogus=1" must be named without its value.
  const struct {
    Command command;
    const char* args;
    // The complete output including the final newline, not a fragment of it.
    const char* says;
  } cases[] = {
      {{"zorblast-game", "", ""}, "--bogus", "zorblast-game: unknown option '--bogus' (see --help)\n"},
      {{"zorblast-server", "", ""}, "--port x", "zorblast-server: --port must be a whole number in 0..65535\n"},
      {{"zorblast-server", "", ""}, "--listen", "zorblast-server: --listen needs a value\n"},
      {{"zorblast-server", "", ""}, "--bogus=1", "zorblast-server: unknown option '--bogus' (see --help)\n"},
      {{"zorblast-server", "coupon create", ""}, "--rubi 1 --bogus 1",
       "zorblast-server: unknown option '--bogus' (see --help)\n"},
      {{"zorblast-server", "coupon create", ""}, "--coin 2", "zorblast-server: --rubi is required\n"},
      {{"zorblast-server", "coupon list", ""}, "--db", "zorblast-server: --db needs a value\n"},
      {{"zorblast-server", "coupon", ""}, "frobnicate",
       "zorblast-server: unknown coupon command 'frobnicate': create, import, list or revoke (see --help)\n"},
      {{"zorblast-sim", "", ""}, "--packed --runs 0", "zorblast-sim: --runs takes a whole number of at least 1, not '0'\n"},
      {{"zorblast-sim", "", ""}, "--packed --bogus", "zorblast-sim: unknown option '--bogus' (see --help)\n"},
      {{"zorblast-pack", "", ""}, "resources --bogus", "zorblast-pack: unknown option '--bogus' (see --help)\n"},
      {{"zorblast-pack", "", ""}, "resources", "zorblast-pack: --output is required\n"},
      {{"zorblast-pack", "", ""}, "bundel --output x", "zorblast-pack: the first word is resources or bundle, not 'bundel'\n"},
  };
  for (const auto& c : cases) {
    const auto r = RunBinary(c.command.binary, std::string(c.command.words) + " " + c.args);
    EXPECT_EQ(r.code, 2) << Line(c.command, c.args) << "\n" << r.output;
    // Equality also rules out a second line, such as a usage text after the error.
    EXPECT_EQ(r.output, c.says) << Line(c.command, c.args);
  }
}

}  // namespace
