// The replay file: what is written reads back the same, every field a forged or broken file gets wrong is
// refused naming it, and the data folder keeps the best run and the last ones.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "platform/services/Application.h"
#include "replay/Replay.h"
#include "battle/GameCenter.h"
#include "platform/store/PlayerPrefs.h"
#include "replay/ReplayFolder.h"
#include "replay/ReplayRecorder.h"

namespace {
using Kelvaran::Replay;
using Kelvaran::ReplayFolder;

// About what a minute of play holds: a strike every half second or so, a few skill presses.
Replay AMinuteOfPlay() {
  Replay r;
  r.dataVersion = "0123456789abcdef";
  // 2 to the power 53 less 1, a seed far too large for 32 bits, so a field cut to that width would
  // not read back the same.
  r.seed = 9007199254740991ull;
  r.costume = 10003;
  r.upgrades = {2, 0, 5};
  r.restart = true;
  // The field holds the bits of the float, so it can be compared exactly, with no rounding through
  // decimal text.
  r.carriedRageBits = 0x41c80000;  // 25.0f
  r.skillFiredBefore = true;
  uint32_t frame = 0;
  for (int i = 0; i < 130; ++i) {
    // The gaps run from 12 to 40 frames, as the remainder is 0 to 28. The 130 strikes end at frame
    // 3386: inside the 3600 frames of the run, and past the 2000 that a forged case below claims.
    frame += 12 + static_cast<uint32_t>(i * 7 % 29);
    r.strikes.push_back({frame, i % 3 != 0});
  }
  r.skill = {900, 1800, 2700};
  // Pairs of a frame and its number of steps. Only frames that differ from the usual one step are
  // listed; an entry with one step is refused on reading.
  r.steps = {{0, 2}, {700, 0}, {701, 3}};
  r.secondChance = Replay::SecondChance::kTaken;
  r.secondChanceFrame = 3000;
  r.frames = 3600;
  r.score = 120;
  return r;
}

TEST(ReplayFile, WhatIsWrittenReadsBackTheSameAndAMinuteFitsInTwoKilobytes) {
  const Replay written = AMinuteOfPlay();
  const std::string text = written.Encode();
  EXPECT_LE(text.size(), 2048u);
  Replay read;
  std::string error;
  ASSERT_TRUE(Replay::Decode(text, read, error)) << error;
  EXPECT_EQ(read, written);
  // Two strikes in one frame keep their order, the left one second here.
  Replay same = written;
  same.strikes = {{10, false}, {10, true}, {11, true}};
  // Here read still holds the first run, so Decode has to replace its strikes and not add to them.
  ASSERT_TRUE(Replay::Decode(same.Encode(), read, error)) << error;
  EXPECT_EQ(read.strikes, same.strikes);
}

TEST(ReplayFile, ABrokenOrForgedFieldIsRefusedByName) {
  const std::string good = AMinuteOfPlay().Encode();
  // Replaces the line that starts with key (with its space) by line.
  const auto withLine = [&good](const std::string& key, const std::string& line) {
    // The line break in front lets the key match only at the start of a line, and the 1 steps over
    // that break. A key that is not found wraps around to 0 and would replace the first line, so
    // key must be a field that the file has after its first line.
    const size_t at = good.find("\n" + key + " ") + 1;
    return good.substr(0, at) + line + good.substr(good.find('\n', at));
  };
  // The field is the one the error must name, which need not be the line that was changed: a frame
  // count of 2000 is refused under strikes, since they run past it. Strikes and steps are written
  // as gaps from the entry before, so 3599l 2r ends at frame 3601, one past the end, and 5x0 0x2
  // names frame 5 twice.
  const struct {
    const char* what;
    std::string text;
    const char* field;
  } cases[] = {
      {"a version to come", "zorblast-replay 2" + good.substr(good.find('\n')), "zorblast-replay"},
      {"not a replay at all", "PNG\n", "zorblast-replay"},
      {"a data version of 15 digits", withLine("data", "data 0123456789abcde"), "data"},
      {"a data version in capitals", withLine("data", "data 0123456789ABCDEF"), "data"},
      {"a seed that is no number", withLine("seed", "seed 12x"), "seed"},
      {"an upgrade level past the table's", withLine("upgrades", "upgrades 1 1001 0"), "upgrades"},
      {"a negative upgrade level", withLine("upgrades", "upgrades -1 0 0"), "upgrades"},
      {"a strike without its side", withLine("strikes", "strikes 12l 30 4r"), "strikes"},
      {"a strike before the previous one", withLine("strikes", "strikes 12l -3r"), "strikes"},
      {"a strike past the run's end", withLine("strikes", "strikes 3599l 2r"), "strikes"},
      {"a skill press past the run's end", withLine("skill", "skill 3601"), "skill"},
      {"a frame of one step listed", withLine("steps", "steps 5x1"), "steps"},
      {"a frame of more steps than a stall gives", withLine("steps", "steps 5x601"), "steps"},
      {"a frame listed twice", withLine("steps", "steps 5x0 0x2"), "steps"},
      {"steps without their count", withLine("steps", "steps 5"), "steps"},
      {"steps past the run's end", withLine("steps", "steps 3601x2"), "steps"},
      {"a frame count forged below the input", withLine("frames", "frames 2000"), "strikes"},
      {"a frame count past an hour", withLine("frames", "frames 216001"), "frames"},
      {"a second chance of no kind", withLine("retry", "retry 3 10"), "retry"},
      {"a frame for a chance never offered", withLine("retry", "retry 0 10"), "retry"},
      {"a negative score", withLine("score", "score -5"), "score"},
      {"a field left out", withLine("rage", "rage 0"), "rage"},
      {"fields out of order", withLine("seed", "costume 1"), "seed"},
      {"text after the score", good + "extra 1\n", "end"},
      {"a last line not ended", good.substr(0, good.size() - 1), "score"},
      {"more entries than any run", withLine("strikes", "strikes" + [] {
         std::string many;
         // The loop includes the limit itself, which makes one entry too many. The gap of 0 keeps
         // them all inside the run, so the number of entries is the only thing wrong.
         for (size_t i = 0; i <= Replay::kMaxInputs; ++i) many += " 0l";
         return many;
       }()), "strikes"},
      {"a file of megabytes", good + std::string(Replay::kMaxBytes, '\n'), "size"},
  };
  for (const auto& c : cases) {
    Replay read;
    std::string error;
    EXPECT_FALSE(Replay::Decode(c.text, read, error)) << c.what;
    // Only the start of the message is compared, so the wording after the field's name is free to
    // change.
    EXPECT_EQ(error.rfind(std::string("replay field '") + c.field + "'", 0), 0u) << c.what << ": " << error;
  }
}

TEST(ReplayFile, TheFolderKeepsTheBestRunAndTheLastTwenty) {
  // The process id keeps test processes running side by side out of each other's folder, and
  // clearing it first removes what an earlier process with the same id may have left.
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("zorblast-replays-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  engine::Application::SetPersistentDataPath(dir.string());
  Replay r = AMinuteOfPlay();
  // There are 22 runs, two more than are kept. The first two, with 5 and 40, drop out of the last
  // twenty, and 40 is also the best score, so it has to survive on its own.
  const int scores[] = {5, 40, 12, 7, 33, 1, 2, 3, 4, 6, 8, 9, 10, 11, 13, 14, 15, 16, 17, 18, 19, 20};
  for (int score : scores) {
    r.score = score;
    ReplayFolder::Keep(r);
  }
  size_t runs = 0;
  // Adds 1 for each name that begins with run-, so a file of another name in the folder does not
  // count towards the twenty.
  for (const auto& entry : std::filesystem::directory_iterator(ReplayFolder::Path()))
    runs += entry.path().filename().string().starts_with("run-");
  EXPECT_EQ(runs, ReplayFolder::kKeptRuns);
  // Runs are numbered from 1, so this is the file of the run that scored 40.
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(ReplayFolder::Path()) / "run-000002.replay"));
  ASSERT_TRUE(ReplayFolder::Best());
  EXPECT_EQ(ReplayFolder::Best()->score, 40) << "the best outlives the runs dropped from the last twenty";
  ASSERT_TRUE(ReplayFolder::Last());
  EXPECT_EQ(ReplayFolder::Last()->score, 20);
  std::filesystem::remove_all(dir);
}

// A run played with the configuration's wave pattern is not the packed pattern's run: its data version
// says which it was played with, so a replayer with the other refuses it instead of playing other waves.
TEST(ReplayFile, TheDataVersionNamesTheWavePatternTheRunWasPlayedWith) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("zorblast-pattern-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  // Closed before the data path moves and again before the folder is removed, so the store does
  // not stay open across either change.
  engine::PlayerPrefs::Close();
  engine::Application::SetPersistentDataPath(dir.string());
  Kelvaran::GameCenter& center = Kelvaran::GameCenter::Instance();
  // A copy, because the pattern belongs to an instance that other tests share.
  const nlohmann::json kept = center.wavePattern;
  const nlohmann::json served = nlohmann::json::parse(R"([[[{"count": 5, "id": 0, "term": 0.5}]]])");
  // With equal patterns the two version checks at the end could not both hold, so the test stops
  // here.
  ASSERT_NE(served, kept);
  // Set before the run begins and left until it has ended, so the whole recording is made under
  // this pattern.
  center.wavePattern = served;
  Kelvaran::ReplayRecorder& recorder = Kelvaran::ReplayRecorder::Instance();
  recorder.BeginRun(false);
  recorder.EndRun(3);
  // Put back before the first check that can leave the test early, so a failure does not pass this
  // pattern on to later tests.
  center.wavePattern = kept;
  const auto last = ReplayFolder::Last();
  ASSERT_TRUE(last);
  // The version is worked out from the pattern's dumped text, so the same pattern gives the same
  // version here as in the recorder.
  EXPECT_EQ(last->dataVersion, Replay::DataVersion(served.dump()));
  EXPECT_NE(last->dataVersion, Replay::DataVersion(kept.dump()));
  engine::PlayerPrefs::Close();
  std::filesystem::remove_all(dir);
}

}  // namespace
