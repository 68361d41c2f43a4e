/*
 * Keeps leaderboard scores and achievement progress in an SQLite file in the persistent data
 * folder and ranks the player against a list of rival scores. Authenticate can succeed once
 * Activate has run; scores and progress are accepted, and the screens open, while signed in.
 * Requests read or write the database at once on the calling thread, then hand the finished result
 * to Answer with the configured latency. State holds the connection, the sign-in flag, the rival
 * list and the one open screen.
 */
#include "platform/services/GamesService.h"

#include <sqlite3.h>

#include <algorithm>
#include <sstream>

#include "platform/core/Debug.h"
#include "platform/core/Trace.h"
#include "platform/services/Application.h"
#include "platform/services/Overlay.h"
#include "platform/services/ServiceWorkers.h"
#include "platform/services/Settings.h"
#include "platform/store/Resources.h"

namespace engine::games {
namespace {
struct State {
  sqlite3* db = nullptr;
  std::string dbPath;
  bool activated = false;
  bool signedIn = false;
  bool signingIn = false;
  std::vector<int64_t> rivals;
  bool rivalsRead = false;
  std::shared_ptr<OverlayView> screen;
};
State& S() {
  static State s;
  return s;
}

double Latency() { return std::max(0.0, Settings::GetDouble("gamesService.latencySeconds", 0.3)); }

// The connection is kept while the data folder stays the same; a changed path closes it and opens
// the new file. A failed open returns null, which callers must check, and the next call tries
// again.
sqlite3* Db() {
  State& s = S();
  const std::string path = Application::persistentDataPath() + "/games.db";
  if (s.db && s.dbPath == path) return s.db;
  if (s.db) sqlite3_close(s.db);
  s.db = nullptr;
  s.dbPath = path;
  if (sqlite3_open(path.c_str(), &s.db) != SQLITE_OK) {
    Debug::LogWarning("games service: cannot open " + path);
    // SQLite hands out a handle even when opening fails, and it has to be closed too.
    sqlite3_close(s.db);
    s.db = nullptr;
    return nullptr;
  }
  sqlite3_exec(s.db,
               "CREATE TABLE IF NOT EXISTS scores(leaderboard TEXT, user TEXT, score INTEGER, "
               "PRIMARY KEY(leaderboard, user));"
               "CREATE TABLE IF NOT EXISTS achievements(id TEXT PRIMARY KEY, percent REAL, unlocked INTEGER);",
               nullptr, nullptr, nullptr);
  return s.db;
}

// Runs sql with text and integer parameters in order; false when it fails.
bool Exec(const char* sql, const std::vector<std::string>& texts, std::optional<int64_t> number = std::nullopt,
          std::optional<double> real = std::nullopt) {
  sqlite3* db = Db();
  if (!db) return false;
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) return false;
  int i = 1;
  // Texts take the first placeholders, then the integer, then the real, so the SQL must list them
  // in that order. For a score, leaderboard, user and score land on 1, 2 and 3.
  for (const auto& t : texts) sqlite3_bind_text(st, i++, t.c_str(), -1, SQLITE_TRANSIENT);
  if (number) sqlite3_bind_int64(st, i++, *number);
  if (real) sqlite3_bind_double(st, i++, *real);
  const int rc = sqlite3_step(st);
  sqlite3_finalize(st);
  return rc == SQLITE_DONE || rc == SQLITE_ROW;
}

// Empty both when the user has no row and when the database cannot be read; callers cannot tell
// these apart.
std::optional<int64_t> ReadScore(const std::string& board, const std::string& user) {
  sqlite3* db = Db();
  if (!db) return std::nullopt;
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT score FROM scores WHERE leaderboard=? AND user=?", -1, &st, nullptr) != SQLITE_OK)
    return std::nullopt;
  sqlite3_bind_text(st, 1, board.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_text(st, 2, user.c_str(), -1, SQLITE_TRANSIENT);
  std::optional<int64_t> out;
  if (sqlite3_step(st) == SQLITE_ROW) out = sqlite3_column_int64(st, 0);
  sqlite3_finalize(st);
  return out;
}

void Answer(std::function<void()> onMain) { ServiceWorkers::Answer(Latency(), std::move(onMain)); }

void CloseScreen() {
  if (S().screen) Overlay::Close(S().screen);
  S().screen.reset();
}

void OpenScreen(OverlayView view) {
  CloseScreen();
  OverlayView::Button close;
  close.name = "GamesCloseButton";
  close.label = "Close";
  close.area = {0.35f, 0.86f, 0.30f, 0.07f};
  close.onClick = [] { CloseScreen(); };
  view.buttons.push_back(std::move(close));
  view.backButton = "GamesCloseButton";
  view.background = {0.06f, 0.20f, 0.14f, 1};
  view.accent = {0.55f, 0.95f, 0.55f, 1};
  S().screen = Overlay::Show(std::move(view));
}
}  // namespace

void GamesService::Activate() {
  S().activated = true;
  Db();
}
bool GamesService::IsAuthenticated() { return S().signedIn; }
std::string GamesService::LocalUserId() {
  return S().signedIn ? Settings::GetString("gamesService.playerId", "local-player") : "";
}

void GamesService::Authenticate(std::function<void(bool)> done) {
  // Decided now, not when the answer arrives: an Activate made during the latency comes too late
  // for this request. IsAuthenticated changes in the callback, and a refused sign-in also ends an
  // earlier one.
  const bool success = S().activated && Settings::GetString("gamesService.signIn", "success") == "success";
  Answer([success, done = std::move(done)] {
    S().signedIn = success;
    Trace::Event("gpg", {{"sign-in", success}});
    if (done) done(success);
  });
}

std::vector<int64_t> GamesService::RivalScores() {
  State& s = S();
  if (!s.rivalsRead) {
    s.rivalsRead = true;
    if (auto text = Resources::LoadText("rivalScores")) {
      std::istringstream in(*text);
      for (std::string line; std::getline(in, line);) {
        try {
          // Empty lines and lines starting with # are skipped. stoll throws on text without a
          // leading number or on a value out of range, and the catch drops that line and goes on.
          if (!line.empty() && line[0] != '#') s.rivals.push_back(std::stoll(line));
        } catch (const std::exception&) {
        }
      }
    }
    // Descending order lets ShowLeaderboardUI treat index i as rank i + 1.
    std::sort(s.rivals.begin(), s.rivals.end(), std::greater<>());
  }
  return s.rivals;
}

int GamesService::RankOf(int64_t value) {
  const auto rivals = RivalScores();
  // Strictly better rivals count, so ties share a rank: against 900, 500 and 300, a score of 500
  // gets 1 + 1 = 2.
  return 1 + static_cast<int>(std::count_if(rivals.begin(), rivals.end(), [value](int64_t r) { return r > value; }));
}

// The board must not be null. Score and rank are read before the latency, so a report made in
// between does not show up in this answer. On failure localUserScore keeps its earlier content; a
// signed-in player without a stored score still gets success, with value and rank left at their
// defaults.
void GamesService::LoadScores(std::shared_ptr<Leaderboard> board, std::function<void(bool)> done) {
  const bool success = S().signedIn && Settings::GetString("gamesService.scoreLoad", "success") == "success";
  board->loading = true;
  Score entry;
  if (success) {
    entry.userId = LocalUserId();
    if (auto stored = ReadScore(board->id, entry.userId)) {
      entry.value = *stored;
      entry.rank = RankOf(*stored);
    }
  }
  Answer([board, entry, success, done = std::move(done)] {
    board->loading = false;
    if (success) board->localUserScore = entry;
    Trace::Event("gpg", {{"rank", success ? entry.rank : 0}, {"loaded", success}});
    if (done) done(success);
  });
}

void GamesService::ReportScore(int64_t score, const std::string& leaderboardId, std::function<void(bool)> done) {
  bool ok = false;
  if (S().signedIn) {
    const std::string user = LocalUserId();
    const auto stored = ReadScore(leaderboardId, user);
    // Keeps the best score. With 500 stored, a report of 300 is accepted without a write, while
    // 700 replaces the row.
    ok = (stored && *stored >= score) ||
         Exec("INSERT OR REPLACE INTO scores(leaderboard, user, score) VALUES(?, ?, ?)", {leaderboardId, user}, score);
  }
  Trace::Event("gpg", {{"score", score}, {"leaderboard", leaderboardId}, {"accepted", ok}});
  Answer([ok, done = std::move(done)] {
    if (done) done(ok);
  });
}

// Progress does not go backwards: with 40 percent stored, a report of 25 leaves 40, and unlocked
// stays 1 once a report has reached 100. The update reuses ?2 and ?3, so each value is bound once.
// A signed-out call writes nothing and answers false.
void GamesService::ReportProgress(const std::string& achievementId, double percent, std::function<void(bool)> done) {
  bool ok = false;
  if (S().signedIn) {
    const bool unlocked = percent >= 100.0;
    sqlite3* db = Db();
    sqlite3_stmt* st = nullptr;
    if (db && sqlite3_prepare_v2(db,
                                 "INSERT INTO achievements(id, percent, unlocked) VALUES(?1, ?2, ?3) ON CONFLICT(id) "
                                 "DO UPDATE SET percent=max(percent, ?2), unlocked=max(unlocked, ?3)",
                                 -1, &st, nullptr) == SQLITE_OK) {
      sqlite3_bind_text(st, 1, achievementId.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_double(st, 2, percent);
      sqlite3_bind_int(st, 3, unlocked ? 1 : 0);
      ok = sqlite3_step(st) == SQLITE_DONE;
    }
    // Finalizing null does nothing, so this also covers a failed prepare.
    sqlite3_finalize(st);
    Trace::Event("gpg", {{"achievement", achievementId}, {"percent", percent}, {"unlocked", ok && unlocked}});
  }
  Answer([ok, done = std::move(done)] {
    if (done) done(ok);
  });
}

// Takes the player id straight from the settings, so it finds the score while signed out, when
// LocalUserId is empty.
std::optional<int64_t> GamesService::StoredScore(const std::string& leaderboardId) {
  return ReadScore(leaderboardId, Settings::GetString("gamesService.playerId", "local-player"));
}

std::vector<Achievement> GamesService::Achievements() {
  std::vector<Achievement> out;
  const nlohmann::json& doc = Settings::document();
  if (doc.contains("gamesService") && doc["gamesService"].is_object() && doc["gamesService"].contains("achievements") &&
      doc["gamesService"]["achievements"].is_array()) {
    for (const auto& a : doc["gamesService"]["achievements"])
      if (a.is_object())
        out.push_back({a.value("id", ""), a.value("name", ""), a.value("description", ""), 0, false});
  }
  sqlite3* db = Db();
  sqlite3_stmt* st = nullptr;
  if (db && sqlite3_prepare_v2(db, "SELECT id, percent, unlocked FROM achievements", -1, &st, nullptr) == SQLITE_OK) {
    while (sqlite3_step(st) == SQLITE_ROW) {
      const std::string id = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
      // Settings entries come first and supply names and descriptions; the database adds progress.
      // An id found only in the database is appended with the id as its name.
      auto it = std::find_if(out.begin(), out.end(), [&](const Achievement& a) { return a.id == id; });
      if (it == out.end()) it = out.insert(out.end(), Achievement{id, id, "", 0, false});
      it->percent = sqlite3_column_double(st, 1);
      it->unlocked = sqlite3_column_int(st, 2) != 0;
    }
  }
  sqlite3_finalize(st);
  return out;
}

void GamesService::ShowLeaderboardUI(const std::string& leaderboardId) {
  if (!S().signedIn) return;
  OverlayView view;
  view.kind = "leaderboard";
  view.title = "Leaderboard: best score";
  const auto rivals = RivalScores();
  const auto mine = StoredScore(leaderboardId);
  const int myRank = mine ? RankOf(*mine) : 0;
  // The top three and the neighbours around the player.
  auto line = [](int rank, const std::string& who, int64_t score) {
    return "#" + std::to_string(rank) + "  " + who + "  " + std::to_string(score);
  };
  for (int i = 0; i < 3 && i < static_cast<int>(rivals.size()); ++i) view.lines.push_back(line(i + 1, "Rival " + std::to_string(i + 1), rivals[i]));
  view.lines.push_back("...");
  if (mine) {
    // rivals is zero-based and the player is not in it. At rank 6 the rival above is rivals[4],
    // shown as #5, and the one below is rivals[5], shown as #7. Indexes under 3 are skipped since
    // the top three are already listed.
    const int above = myRank - 2;  // index of the rival just above
    if (above >= 3 && above < static_cast<int>(rivals.size()))
      view.lines.push_back(line(myRank - 1, "Rival " + std::to_string(myRank - 1), rivals[above]));
    view.lines.push_back(line(myRank, "You", *mine));
    const int below = myRank - 1;
    if (below >= 3 && below < static_cast<int>(rivals.size()))
      view.lines.push_back(line(myRank + 1, "Rival " + std::to_string(myRank + 1), rivals[below]));
  } else {
    view.lines.push_back("You have no score yet");
  }
  OpenScreen(std::move(view));
}

void GamesService::ShowAchievementsUI() {
  if (!S().signedIn) return;
  OverlayView view;
  view.kind = "achievements";
  view.title = "Achievements";
  for (const auto& a : Achievements())
    view.lines.push_back(std::string(a.unlocked ? "[x] " : "[  ] ") + a.name + (a.description.empty() ? "" : " - " + a.description));
  OpenScreen(std::move(view));
}

void GamesService::ResetForTests() {
  // Workers are joined before the connection closes and State is replaced. The rival scores are
  // carried over, so the resource is not read again.
  ServiceWorkers::JoinAll();
  State& s = S();
  if (s.db) sqlite3_close(s.db);
  const auto rivals = s.rivals;
  const bool read = s.rivalsRead;
  s = State{};
  s.rivals = rivals;
  s.rivalsRead = read;
}

}  // namespace engine::games
