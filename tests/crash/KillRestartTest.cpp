// Crash safety: the headless game is killed (SIGKILL) at random moments while the bot plays, then the
// profile is opened on the same folder, as the next launch would. It must open as a database, every
// signed entry must verify, and the ruby balance must be exactly what the "rubi" lines traced before
// the kill add up to: nothing paid is lost, nothing is counted twice.
//
// A "rubi" line is written once the profile has committed the change, so a kill that lands between the
// commit and the line leaves the profile one change ahead of the trace. That one change in flight is
// allowed (it is kept, not lost) when its amount is one the game pays; anything else fails.
//
// ZORBLAST_KILLS sets the number of kills (20 by default; `./zorblast fuzz kill` runs 200 or more).
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "LaunchGame.h"
#include "data/EncryptedPlayerPrefs.h"
#include "data/GameProperty.h"
#include "platform/services/Application.h"
#include "platform/store/PlayerPrefs.h"
#include "support/RunBinary.h"

namespace {
namespace fs = std::filesystem;
using Kelvaran::EncryptedPlayerPrefs;
using Kelvaran::GameProperty;

constexpr int kGiven = 2000;  // enough for the bot to pay for many second chances

int Kills() {
  const char* text = std::getenv("ZORBLAST_KILLS");
  const int n = text ? std::atoi(text) : 0;
  return n > 0 ? n : 20;
}

// The "rubi" lines of a trace; a torn last line (cut by the kill) is no event.
std::vector<nlohmann::json> RubyLines(const fs::path& trace) {
  std::vector<nlohmann::json> out;
  std::ifstream in(trace);
  for (std::string line; std::getline(in, line);) {
    auto e = nlohmann::json::parse(line, nullptr, false);
    if (!e.is_discarded() && e.value("event", "") == "rubi") out.push_back(std::move(e));
  }
  return out;
}

// Every (key, value) row of the profile file, opened as the next launch would; fails on a damaged file.
struct Row {
  std::string key;
  bool isText = false;
  std::string text;
  long long number = 0;
};
std::vector<Row> ReadRows(const fs::path& db, std::string& problem) {
  std::vector<Row> rows;
  sqlite3* h = nullptr;
  if (sqlite3_open_v2(db.c_str(), &h, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    problem = std::string("cannot open: ") + sqlite3_errmsg(h);
    sqlite3_close(h);
    return rows;
  }
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(h, "PRAGMA integrity_check", -1, &st, nullptr);
  if (!st || sqlite3_step(st) != SQLITE_ROW ||
      std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) != "ok")
    problem = "integrity check failed";
  sqlite3_finalize(st);
  if (sqlite3_prepare_v2(h, "SELECT key, value FROM prefs", -1, &st, nullptr) != SQLITE_OK) {
    problem = std::string("no prefs table: ") + sqlite3_errmsg(h);
  } else {
    while (sqlite3_step(st) == SQLITE_ROW) {
      Row r;
      r.key = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
      r.isText = sqlite3_column_type(st, 1) == SQLITE_TEXT;
      if (r.isText) r.text = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
      else r.number = sqlite3_column_int64(st, 1);
      rows.push_back(std::move(r));
    }
  }
  sqlite3_finalize(st);
  sqlite3_close(h);
  return rows;
}

TEST(KillRestart, EveryKillLeavesAProfileThatOpensVerifiesAndHoldsExactlyTheTracedRubies) {
  testsupport::TempDir dir("kill-restart");
  const fs::path data = dir.path() / "data";
  fs::create_directories(data);
  {
    engine::Application::SetPersistentDataPath(data.string());
    GameProperty::Instance().SetRubi(kGiven);
    engine::PlayerPrefs::Close();
  }

  const int kills = Kills();
  std::mt19937 random(20261224);
  long long balance = kGiven;
  int killedMidRun = 0, rubyLines = 0, inFlight = 0;
  std::set<long long> deltas;  // amounts the game has been seen to pay
  for (int k = 0; k < kills; ++k) {
    SCOPED_TRACE("kill " + std::to_string(k + 1));
    const fs::path trace = dir.path() / ("trace-" + std::to_string(k) + ".jsonl");
    const pid_t pid = crash_test::LaunchGame(
        {"--headless", "--server", "none", "--autoplay", "--runs", "1000", "--retry", "rubies", "--seed",
         std::to_string(k + 1), "--seconds", "100000", "--data-dir", data.string(), "--trace", trace.string()},
        (dir.path() / ("output-" + std::to_string(k) + ".txt")).string());
    ASSERT_GT(pid, 0);
    // Anywhere from start-up (profile creation, scene loads) to deep in a run.
    std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 600000)(random)));
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    const bool killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    killedMidRun += killed;
    if (!killed)
      ADD_FAILURE() << "the game ended by itself before the kill (status " << status << "): "
                    << testsupport::Slurp(dir.path() / ("output-" + std::to_string(k) + ".txt"));

    for (const auto& e : RubyLines(trace)) {
      ++rubyLines;
      ASSERT_EQ(e["balance"].get<long long>(), balance + e["delta"].get<long long>()) << e.dump();
      balance = e["balance"];
      deltas.insert(e["delta"].get<long long>());
    }

    // The next launch's view of the folder.
    for (const auto& entry : fs::directory_iterator(data))
      ASSERT_EQ(entry.path().filename().string().find("corrupt"), std::string::npos) << entry.path();
    std::string problem;
    const auto rows = ReadRows(data / "profile.db", problem);
    ASSERT_TRUE(problem.empty()) << problem;
    engine::Application::SetPersistentDataPath(data.string());
    for (const Row& r : rows) {
      const std::string suffix = "_encryption_check";
      if (r.key.size() <= suffix.size() || r.key.compare(r.key.size() - suffix.size(), suffix.size(), suffix)) continue;
      const std::string key = r.key.substr(0, r.key.size() - suffix.size());
      // A failed check answers the default, so a default unlike the stored value shows it.
      if (engine::PlayerPrefs::GetString(key, "\x01") != "\x01") {
        const std::string raw = engine::PlayerPrefs::GetString(key);
        EXPECT_EQ(EncryptedPlayerPrefs::GetString(key, raw + "?"), raw) << key;
      } else {
        const int raw = engine::PlayerPrefs::GetInt(key);
        EXPECT_EQ(EncryptedPlayerPrefs::GetInt(key, raw ^ 0x55aa), raw) << key;
      }
    }
    EXPECT_NE(engine::PlayerPrefs::path(), ":memory:");
    const long long stored = GameProperty::Instance().GetRubi();
    if (stored != balance) {
      ASSERT_TRUE(deltas.count(stored - balance))
          << "the profile holds " << stored << ", the trace adds up to " << balance << " after " << rubyLines
          << " changes: more than the one change in flight at the kill";
      ++inFlight;
      balance = stored;
    }
    engine::PlayerPrefs::Close();
  }
  // The kills are meant to land while the game runs, not after it ended by itself.
  EXPECT_EQ(killedMidRun, kills);
  EXPECT_GT(rubyLines, 0) << "no ruby ever changed: the kills tested nothing";
  std::printf("kill-restart: %d kills, %d while running, %d ruby changes traced, %d committed but not yet traced "
              "at the kill, final balance %lld\n",
              kills, killedMidRun, rubyLines, inFlight, balance);
}

}  // namespace
