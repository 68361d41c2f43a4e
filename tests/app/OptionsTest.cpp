// The command line of zorblast-game: what each option sets, how a bad value is told, and which exit code it gets.
#include "app/Options.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {
namespace fs = std::filesystem;
using app::GameOptions;
using app::ParseResult;

// Takes the options alone, without the program's name, so {} stands for a start with no options.
// The result and the error text come back separately because the tests check both.
ParseResult Parse(const std::vector<std::string>& args, GameOptions& o, std::string& error) {
  return app::ParseOptions(args, o, error);
}

// Each test gets a folder named after its process id, so test processes running at the same time
// do not share files. SetUp empties it first, since a process id can come round again after a run
// that ended without TearDown.
class Options : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("zorblast-options-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    // The unnamed stream closes at the end of this statement, so the script is complete on disk
    // before a test parses it. It has to exist: --script with a missing path is kError, not kRun.
    std::ofstream(File()) << "0.5 back\n";
  }
  void TearDown() override { fs::remove_all(dir); }
  std::string File() const { return (dir / "script.txt").string(); }
  fs::path dir;
};

TEST_F(Options, EachOptionSetsItsField) {
  // A predicate per row lets fields of different types share one table. Several rows sit on a
  // limit: 18446744073709551615 is 2^64 - 1, the largest 64-bit seed, 1000000 is the longest run
  // in seconds, and 64 and 16384 are the smallest and largest window sides. The row with --retry
  // twice shows that the later value replaces the earlier one.
  const struct {
    std::vector<std::string> args;
    std::function<bool(const GameOptions&)> holds;
  } cases[] = {
      {{"--headless"}, [](const GameOptions& o) { return o.headless; }},
      {{"--data-dir", "/tmp/zorblast-options-new"},
       [](const GameOptions& o) { return o.dataDir == "/tmp/zorblast-options-new"; }},
      {{"--seed", "18446744073709551615"},
       [](const GameOptions& o) { return o.seed == 18446744073709551615ull && o.seedGiven; }},
      {{"--seed=5"}, [](const GameOptions& o) { return o.seed == 5 && o.seedGiven; }},
      {{"--frames", "0"}, [](const GameOptions& o) { return o.frames == 0; }},
      {{"--seconds", "2.5"}, [](const GameOptions& o) { return o.seconds == 2.5; }},
      {{"--seconds", "1000000"}, [](const GameOptions& o) { return o.seconds == 1e6; }},
      {{"--server", "none"}, [](const GameOptions& o) { return o.server == "none"; }},
      // Trailing slashes go, so that paths join with one.
      {{"--server", "http://127.0.0.1:8080//"},
       [](const GameOptions& o) { return o.server == "http://127.0.0.1:8080"; }},
      {{"--trace", "t.jsonl"}, [](const GameOptions& o) { return o.tracePath == "t.jsonl"; }},
      {{"--dump-state", "s.json"}, [](const GameOptions& o) { return o.dumpPath == "s.json"; }},
      {{"--autoplay"}, [](const GameOptions& o) { return o.autoplay; }},
      {{"--runs", "3"}, [](const GameOptions& o) { return o.runs == 3; }},
      {{"--retry", "rubies"}, [](const GameOptions& o) { return o.retryWithRubies; }},
      {{"--retry", "rubies", "--retry", "decline"}, [](const GameOptions& o) { return !o.retryWithRubies; }},
      {{"--bot-skill", "1"}, [](const GameOptions& o) { return o.botSkill == 1.0f; }},
      {{"--bot-reaction", "0.25"}, [](const GameOptions& o) { return o.botReaction == 0.25; }},
      {{"--window", "64x16384"}, [](const GameOptions& o) { return o.windowWidth == 64 && o.windowHeight == 16384; }},
      {{"--exit-after-first-frame"}, [](const GameOptions& o) { return o.exitAfterFirstFrame; }},
      {{"--report-latency"}, [](const GameOptions& o) { return o.reportLatency; }},
      {{"--frame-log", "f.log"}, [](const GameOptions& o) { return o.frameLogPath == "f.log"; }},
  };
  for (const auto& c : cases) {
    // Fresh options for each row, so that a field set by one case cannot satisfy the predicate of
    // the next.
    GameOptions o;
    std::string error;
    EXPECT_EQ(Parse(c.args, o, error), ParseResult::kRun) << c.args[0] << ": " << error;
    EXPECT_TRUE(c.holds(o)) << c.args[0] << " " << c.args.back();
  }
  GameOptions o;
  std::string error;
  ASSERT_EQ(Parse({"--script", File()}, o, error), ParseResult::kRun) << error;
  EXPECT_EQ(o.scriptPath, File());
  // Without options: the defaults, and a window run seeds from the clock.
  GameOptions plain;
  ASSERT_EQ(Parse({}, plain, error), ParseResult::kRun);
  // Passes only if all four are unset: one option that is on by default makes the whole expression
  // true.
  EXPECT_FALSE(plain.seedGiven || plain.headless || plain.frames || plain.seconds);
  EXPECT_EQ(plain.windowWidth, 540);
}

TEST_F(Options, BadValuesAreToldInOneLineWithTheirExitCode) {
  // The messages quote the path as it was given, so the expected texts are built from the same
  // strings as the arguments. Nothing creates missing.txt, and SetUp has cleared what an earlier
  // run might have left.
  const std::string plain = (dir / "plain.txt").string();
  std::ofstream(plain) << "x";
  const std::string missing = (dir / "missing.txt").string();
  // kError covers options that are unknown, lack a value or have one of the wrong form, and also a
  // script that does not exist. kUnusable covers values that can be read but not used: an empty
  // folder name, a file where a folder belongs or the reverse, and seconds that are infinite or
  // above 1000000. After --trace, --headless is not taken as its value, yet -1, -3 and -0.1 are
  // taken as values and then refused as numbers.
  const struct {
    std::vector<std::string> args;
    ParseResult result;
    std::string error;
  } cases[] = {
      {{"--no-such"}, ParseResult::kError, "unknown option '--no-such' (see --help)"},
      {{"-x"}, ParseResult::kError, "unknown option '-x' (see --help)"},
      {{"--frames"}, ParseResult::kError, "--frames needs a value"},
      {{"--trace", "--headless"}, ParseResult::kError, "--trace needs a value"},
      {{"--data-dir", ""}, ParseResult::kUnusable, "--data-dir needs a folder, not an empty text"},
      {{"--data-dir", plain}, ParseResult::kUnusable, "--data-dir '" + plain + "' is a file, not a folder"},
      {{"--seed", "-1"}, ParseResult::kError, "--seed needs a non-negative integer, not '-1'"},
      {{"--seed", "7x"}, ParseResult::kError, "--seed needs a non-negative integer, not '7x'"},
      {{"--frames", "-3"}, ParseResult::kError, "--frames needs a non-negative integer, not '-3'"},
      {{"--seconds", "soon"}, ParseResult::kError, "--seconds needs a non-negative number, not 'soon'"},
      {{"--seconds", "-1"}, ParseResult::kError, "--seconds needs a non-negative number, not '-1'"},
      {{"--seconds", "nan"}, ParseResult::kError, "--seconds needs a non-negative number, not 'nan'"},
      {{"--seconds", "2s"}, ParseResult::kError, "--seconds needs a non-negative number, not '2s'"},
      {{"--seconds", "inf"},
       ParseResult::kUnusable,
       "--seconds needs a finite number of seconds up to 1000000, not 'inf'"},
      {{"--seconds", "1000001"},
       ParseResult::kUnusable,
       "--seconds needs a finite number of seconds up to 1000000, not '1000001'"},
      {{"--server", "ftp://host/"},
       ParseResult::kError,
       "--server needs none or http://HOST[:PORT] or https://HOST[:PORT], not 'ftp://host/'"},
      {{"--server", "http://host/path"},
       ParseResult::kError,
       "--server needs none or http://HOST[:PORT] or https://HOST[:PORT], not 'http://host/path'"},
      {{"--script", dir.string()},
       ParseResult::kUnusable,
       "--script '" + dir.string() + "' is a folder, not a script file"},
      {{"--script", missing}, ParseResult::kError, "the script file '" + missing + "' does not exist"},
      {{"--runs", "0"}, ParseResult::kError, "--runs needs a positive integer, not '0'"},
      {{"--retry", "maybe"}, ParseResult::kError, "--retry takes decline or rubies, not 'maybe'"},
      {{"--bot-skill", "1.5"}, ParseResult::kError, "--bot-skill needs a number from 0 to 1, not '1.5'"},
      {{"--bot-skill", "high"}, ParseResult::kError, "--bot-skill needs a number from 0 to 1, not 'high'"},
      {{"--bot-reaction", "-0.1"}, ParseResult::kError, "--bot-reaction needs a non-negative number, not '-0.1'"},
      {{"--window", "63x960"},
       ParseResult::kError,
       "--window needs WIDTHxHEIGHT from 64 to 16384, such as 540x960, not '63x960'"},
      {{"--window", "540*960"},
       ParseResult::kError,
       "--window needs WIDTHxHEIGHT from 64 to 16384, such as 540x960, not '540*960'"},
      // The first fault wins; --help after it does not hide it.
      {{"--seed", "x", "--help"}, ParseResult::kError, "--seed needs a non-negative integer, not 'x'"},
  };
  for (const auto& c : cases) {
    GameOptions o;
    std::string error;
    EXPECT_EQ(Parse(c.args, o, error), c.result) << c.args[0] << " " << c.args.back();
    // Compares the whole text, so rewording a message in the parser means changing its row here
    // too.
    EXPECT_EQ(error, c.error);
  }
}

// Only a headless run that nothing drives or ends is told so; a window, a bot, a script or a limit is
// something to do.
TEST_F(Options, OnlyAHeadlessRunWithNothingToDoGetsTheNote) {
  // --frames 0 counts as a limit although its value is zero, so the note has to depend on whether
  // the option was given. Seed, trace and server only shape a run and never end it, so the note
  // stays.
  const struct {
    std::vector<std::string> args;
    bool noted;
  } cases[] = {
      {{"--headless"}, true},
      {{"--headless", "--seed", "3", "--trace", "t.jsonl", "--server", "none"}, true},
      {{}, false},
      {{"--headless", "--autoplay"}, false},
      {{"--headless", "--script", File()}, false},
      {{"--headless", "--seconds", "5"}, false},
      {{"--headless", "--frames", "0"}, false},
  };
  for (const auto& c : cases) {
    GameOptions o;
    std::string error;
    ASSERT_EQ(Parse(c.args, o, error), ParseResult::kRun) << error;
    const std::string note = app::NothingToDoNote(o);
    EXPECT_EQ(!note.empty(), c.noted) << (c.args.empty() ? "(window)" : c.args.back());
    if (c.noted) {
      EXPECT_NE(note.find("Ctrl+C"), std::string::npos) << note;
      EXPECT_NE(note.find("--autoplay"), std::string::npos) << note;
    }
  }
}

// Options are read from left to right and reading stops at the first help option, so --no-such or
// a bad --seconds after it is never judged. The reverse order, a fault before --help, is the last
// row of the bad values above.
TEST_F(Options, HelpWinsOverLaterOptions) {
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"--help"}, {"-h"}, {"--headless", "--help", "--no-such"}, {"-h", "--seconds", "inf"}}) {
    GameOptions o;
    std::string error;
    EXPECT_EQ(Parse(args, o, error), ParseResult::kHelp) << args[0];
  }
}

// "--name PLACEHOLDER" as README and --help write it.
std::string Usage(const app::OptionRow& row) {
  // An option without a placeholder gives its bare name with no space after it; the README
  // comparison is exact and would fail on one.
  return std::string(row.name) + (row.placeholder.empty() ? "" : " " + std::string(row.placeholder));
}

// The cells of a Markdown table row, with code marks dropped and escaped bars restored.
std::vector<std::string> Cells(const std::string& line) {
  // A cell is stored when its closing bar is reached, so text after the last bar is dropped. For
  // example, "| `--a x\|y` | text |" gives "--a x|y" and "text".
  std::vector<std::string> cells;
  std::string cell;
  // Starts at 1 to step over the row's opening bar, which would otherwise store an empty first
  // cell.
  for (size_t i = 1; i < line.size(); ++i) {
    if (line[i] == '\\' && i + 1 < line.size() && line[i + 1] == '|') {
      cell += '|';
      // Steps over the escaped bar, which the next round would otherwise take for the end of the
      // cell.
      ++i;
    } else if (line[i] == '|') {
      const size_t first = cell.find_first_not_of(' '), last = cell.find_last_not_of(' ');
      // A blank cell has no first non-space character, and substr from npos would throw, so it is
      // stored as an empty text.
      cells.push_back(first == std::string::npos ? "" : cell.substr(first, last - first + 1));
      cell.clear();
    } else if (line[i] != '`') {
      cell += line[i];
    }
  }
  return cells;
}

// Splits at any white space and joins with single spaces, so "a\n   b" becomes "a b". Help text
// can then be searched without regard to where its lines wrap or how far they are indented.
std::string Collapsed(const std::string& text) {
  std::istringstream words(text);
  std::string out, word;
  while (words >> word) out += (out.empty() ? "" : " ") + word;
  return out;
}

// The rows of README's option table must be the option table's rows, in its order and with its texts (code
// marks aside), so the documentation cannot drift from what the game accepts.
TEST(OptionTable, ReadmeListsExactlyTheOptionsWithTheirTexts) {
  std::ifstream readme(std::string(ZORBLAST_TEST_FIXTURES) + "/../README.md");
  ASSERT_TRUE(readme) << "README.md not found beside tests/";
  std::vector<std::pair<std::string, std::string>> documented;
  std::string line;
  while (std::getline(readme, line) && line != "| option | meaning |") {}
  // The loop above also ends when the file runs out, and this check tells that apart from finding
  // the heading.
  ASSERT_EQ(line, "| option | meaning |") << "README.md has no option table";
  std::getline(readme, line);  // | --- | --- |
  // The table ends at the first line that does not begin with a bar.
  while (std::getline(readme, line) && line.rfind('|', 0) == 0) {
    const auto cells = Cells(line);
    // Must hold before the cells are indexed. An unescaped bar inside a text would split it and
    // give three.
    ASSERT_EQ(cells.size(), 2u) << line;
    documented.emplace_back(cells[0], cells[1]);
  }
  std::vector<std::pair<std::string, std::string>> table;
  // Collects the table as Markdown, so that a failure prints rows ready to paste into the README.
  std::string rows;
  const auto escaped = [](std::string text) {
    // The search resumes two characters on, past the new backslash and the bar it moved. From
    // "a|b" the insertion at 1 makes "a\|b" and the search goes on at 3; resuming at 2 would find
    // the same bar forever.
    for (size_t at = text.find('|'); at != std::string::npos; at = text.find('|', at + 2)) text.insert(at, "\\");
    return text;
  };
  for (const app::OptionRow& row : app::OptionTable()) {
    table.emplace_back(Usage(row), std::string(row.help));
    rows += "| `" + escaped(Usage(row)) + "` | " + escaped(std::string(row.help)) + " |\n";
  }
  // Cells drops every code mark, so a help text that itself contains one can never match its
  // README row.
  EXPECT_EQ(documented, table) << "README's option table should read:\n" << rows;
}

TEST(OptionTable, NamesAreUniqueAndHelpShowsEveryRow) {
  // Names and aliases share one set, so an alias that repeats another row's name fails as well.
  std::set<std::string> spellings;
  const std::string help = Collapsed(app::HelpText());
  for (const app::OptionRow& row : app::OptionTable()) {
    // A second row of the same spelling would never be reached.
    EXPECT_TRUE(spellings.insert(std::string(row.name)).second) << row.name;
    // An empty alias means there is none; inserting it would make the second such row look like a
    // duplicate.
    if (!row.alias.empty()) {
      EXPECT_TRUE(spellings.insert(std::string(row.alias)).second) << row.alias;
    }
    EXPECT_EQ(row.name.rfind("--", 0), 0u) << row.name;
    EXPECT_FALSE(row.help.empty()) << row.name;
    ASSERT_NE(row.set, nullptr) << row.name;
    // Usage and help are searched as one text, so the description has to follow its own option
    // directly and cannot be matched under another.
    EXPECT_NE(help.find(Collapsed(Usage(row) + " " + std::string(row.help))), std::string::npos) << row.name;
    std::istringstream detail{std::string(row.detail)};
    // Detail lines are looked up one by one, so other text may stand between them in the help. A
    // row without details skips the loop.
    for (std::string l; std::getline(detail, l);)
      EXPECT_NE(help.find(Collapsed(l)), std::string::npos) << row.name << ": " << l;
    // Every option that takes a value says so when it is missing.
    if (!row.placeholder.empty()) {
      GameOptions o;
      std::string error;
      // The name is the only argument, so nothing follows that could be taken as its value.
      EXPECT_EQ(app::ParseOptions({std::string(row.name)}, o, error), ParseResult::kError) << row.name;
      EXPECT_EQ(error, std::string(row.name) + " needs a value");
    }
  }
}

}  // namespace
