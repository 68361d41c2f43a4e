// Replays played by the game: the committed corpus and the runs a bot just played replay to their scores,
// an edited or forged file is refused or fails to match, and a replay leaves the data folder's profile
// as it was.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "support/RunBinary.h"

namespace {
namespace fs = std::filesystem;
using testsupport::RunResult;

// ZORBLAST_TEST_FIXTURES comes from the build as a string literal, so the corpus is found whatever
// folder the tests are started in.
const fs::path kCorpus = fs::path(ZORBLAST_TEST_FIXTURES) / "replays";

// Gives the file's bytes unchanged. A file that cannot be opened gives an empty string rather than
// an error, so callers check for emptiness where it matters.
std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}
// Replaces what the file held. The temporary stream is closed at the end of the statement, so the
// text is on disk before the game is started on it.
void Write(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// The JSON line among the output (stderr is mixed in).
nlohmann::json ResultLine(const std::string& output) {
  size_t at = 0;
  while (at < output.size()) {
    const size_t end = output.find('\n', at);
    const std::string line = output.substr(at, end == std::string::npos ? std::string::npos : end - at);
    // The result is recognised by its first key, so "claimed" has to stay at the front of the line
    // the game prints.
    if (line.starts_with("{\"claimed\"")) return nlohmann::json::parse(line);
    if (end == std::string::npos) break;
    at = end + 1;
  }
  // Becomes a JSON null: is_object() is false for it and is_null() true, which is how the tests
  // tell a run without a result.
  return nullptr;
}

// The line of a field, which starts with key and a space.
std::string WithLine(const std::string& text, const std::string& key, const std::string& line) {
  // The newline in the search ties the key to the start of a line, and the + 1 steps over it. The
  // field must exist and cannot be on the first line, which has no newline before it.
  const size_t at = text.find("\n" + key + " ") + 1;
  return text.substr(0, at) + line + text.substr(text.find('\n', at));
}
std::string LineOf(const std::string& text, const std::string& key) {
  // Skips the newline, the key and the space: for "score" that is 1 + 5 + 1 = 7 characters from
  // the newline to the value.
  const size_t at = text.find("\n" + key + " ") + 1 + key.size() + 1;
  return text.substr(at, text.find('\n', at) - at);
}

class ReplayPlay : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test's name keep tests that run at the same time out of each other's
    // folders.
    dir = fs::temp_directory_path() / ("zorblast-replay-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A run that was killed never reached TearDown and may have left a folder of this name.
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  // The extra options go last, after the quoted path, and reach the command line as they are.
  static RunResult Replay(const fs::path& file, const std::string& more = "") {
    return testsupport::RunBinary("zorblast-game", "--headless --server none --replay '" + file.string() + "' " + more);
  }
  fs::path dir;
};

TEST_F(ReplayPlay, EveryRunOfTheCorpusReplaysToItsScore) {
  int files = 0;
  for (const auto& entry : fs::directory_iterator(kCorpus)) {
    if (entry.path().extension() != ".replay") continue;
    ++files;
    const RunResult r = Replay(entry.path());
    const nlohmann::json result = ResultLine(r.output);
    // Has to stop the test here: the lookups below need an object, not a null.
    ASSERT_TRUE(result.is_object()) << entry.path() << ": " << r.output
                                    << "\n(a changed data version: record the corpus again with tests/replays/record.sh)";
    EXPECT_EQ(r.code, 0) << entry.path() << ": " << r.output;
    EXPECT_TRUE(result["match"].get<bool>()) << entry.path();
    EXPECT_EQ(result["score"], result["claimed"]) << entry.path();
  }
  // Without the count, an empty corpus would pass with nothing checked.
  EXPECT_GT(files, 0) << "no replays in " << kCorpus;
}

TEST_F(ReplayPlay, TheRunsABotJustPlayedReplayToTheirScores) {
  const fs::path data = dir / "data";
  const RunResult played = testsupport::RunBinary(
      "zorblast-game", "--headless --server none --data-dir " + data.string() + " --seed 9 --autoplay --runs 2 --retry rubies");
  ASSERT_EQ(played.code, 0) << played.output;
  int runs = 0;
  for (const auto& entry : fs::directory_iterator(data / "replays")) {
    // The folder also holds best.replay, which must not count as one of the two runs.
    if (!entry.path().filename().string().starts_with("run-")) continue;
    ++runs;
    const RunResult r = Replay(entry.path());
    EXPECT_EQ(r.code, 0) << entry.path() << ": " << r.output;
  }
  EXPECT_EQ(runs, 2);
  EXPECT_TRUE(fs::exists(data / "replays" / "best.replay"));
}

TEST_F(ReplayPlay, AnEditedOrForgedFileIsRefusedOrDoesNotMatch) {
  const fs::path source = kCorpus / "seed5-skill1.0-rubies-1.replay";
  const std::string good = Read(source);
  ASSERT_FALSE(good.empty()) << source;
  const int claimed = std::stoi(LineOf(good, "score"));
  const std::string strikes = LineOf(good, "strikes");
  // The field opens with a frame number ended by l or r. If it began "35l", firstGap would be 2
  // and the moved field would begin "75l", the rest unchanged.
  const size_t firstGap = strikes.find_first_of("lr");
  // The first strike 40 frames later: the hero meets its enemy at another moment.
  const std::string movedStrike = std::to_string(std::stoi(strikes.substr(0, firstGap)) + 40) + strikes.substr(firstGap);
  // Code 3 is a file that was played but did not reach its claim, so a result line is still
  // printed; code 1 is one refused before any result.
  const struct {
    const char* what;
    std::string text;
    int code;
    const char* says;  // in the output: the field named, or "" for a mismatch
  } cases[] = {
      {"the score edited", WithLine(good, "score", "score " + std::to_string(claimed + 50)), 3, ""},
      {"an input moved", WithLine(good, "strikes", "strikes " + movedStrike), 3, ""},
      {"a frame count forged past the run's end", WithLine(good, "frames", "frames " + std::to_string(std::stoi(LineOf(good, "frames")) + 300)), 3, ""},
      {"a data version this build does not have", WithLine(good, "data", "data 00000000deadbeef"), 1, "replay field 'data'"},
      {"a format to come", "zorblast-replay 9" + good.substr(good.find('\n')), 1, "replay field 'zorblast-replay'"},
      {"ten megabytes", good + std::string(10 << 20, ' '), 1, "replay field 'size'"},
      {"no replay at all", std::string("\x89PNG\r\n", 6), 1, "replay field 'zorblast-replay'"},
  };
  for (const auto& c : cases) {
    const fs::path file = dir / "tampered.replay";
    Write(file, c.text);
    const RunResult r = Replay(file);
    EXPECT_EQ(r.code, c.code) << c.what << ": " << r.output;
    if (c.code == 3) {
      const nlohmann::json result = ResultLine(r.output);
      ASSERT_TRUE(result.is_object()) << c.what << ": " << r.output;
      EXPECT_FALSE(result["match"].get<bool>()) << c.what;
    } else {
      EXPECT_NE(r.output.find(c.says), std::string::npos) << c.what << ": " << r.output;
      EXPECT_TRUE(ResultLine(r.output).is_null()) << c.what << ": a refused file prints no result";
    }
  }
  // A file that is not there ends with the same code as a refused one.
  EXPECT_EQ(Replay(kCorpus / "missing.replay").code, 1);
}

TEST_F(ReplayPlay, AReplayPlaysWithNobodyElseAtTheControls) {
  const fs::path file = kCorpus / "seed11-skill0.3-decline-1.replay";
  for (const std::string& more : {std::string("--autoplay"), "--script " + file.string()}) {
    const RunResult r = Replay(file, more);
    EXPECT_EQ(r.code, 2) << more << ": " << r.output;
  }
  // Without --headless the replay is turned down too, with the same code as the conflicting
  // options above.
  const RunResult window = testsupport::RunBinary("zorblast-game", "--replay " + file.string());
  EXPECT_EQ(window.code, 2) << window.output;
}

TEST_F(ReplayPlay, NothingAReplayDoesReachesTheProfile) {
  const fs::path data = dir / "data";
  // A profile with rubies, missions and a best score, as a player's.
  const RunResult played = testsupport::RunBinary(
      "zorblast-game", "--headless --server none --data-dir " + data.string() + " --seed 4 --autoplay --runs 1");
  ASSERT_EQ(played.code, 0) << played.output;
  // Keyed by path relative to the data folder, with the whole contents as the value, so the
  // comparison at the end notices a file added, removed or altered by a single byte.
  std::map<std::string, std::string> before;
  for (const auto& entry : fs::recursive_directory_iterator(data))
    if (entry.is_regular_file()) before[fs::relative(entry.path(), data).string()] = Read(entry.path());
  ASSERT_FALSE(before.empty());
  // The highest-scoring run of the corpus: it pays rubies and counts missions as it goes.
  const RunResult r = Replay(kCorpus / "seed5-skill1.0-rubies-2.replay", "--data-dir " + data.string());
  // A replay that failed to start would leave the folder unchanged as well and prove nothing.
  ASSERT_EQ(r.code, 0) << r.output;
  std::map<std::string, std::string> after;
  for (const auto& entry : fs::recursive_directory_iterator(data))
    if (entry.is_regular_file()) after[fs::relative(entry.path(), data).string()] = Read(entry.path());
  EXPECT_EQ(after, before) << "the data folder changed";
}

}  // namespace
