// The local games service, standing in for a phone's: sign-in, one or more leaderboards and
// achievements kept in SQLite (games.db in the persistent data folder), and its own leaderboard and
// achievement screens (Overlay views "leaderboard" and "achievements").
//
// Ranks are computed among the local player's best and a packed table of rival scores (the text asset
// "rivalScores": one score per line), so that the rank moves as the player improves.
//
// Settings ("gamesService"): "signIn" "success"|"failure" (the answer of every sign-in), "scoreLoad"
// "success"|"failure", "latencySeconds", "playerId", "achievements" (the catalogue: a list of
// {id, name, description} the achievement screen shows).
//
// Every answer comes from a worker thread through the main-thread dispatcher, latencySeconds later.
// Trace event "gpg" {sign-in: bool} | {score, leaderboard} | {achievement, percent, unlocked} |
// {rank} for a finished score load.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine::games {

enum class UserScope { Global, FriendsOnly };
enum class TimeScope { Today, Week, AllTime };

struct Score {
  std::string userId;
  int64_t value = 0;
  int rank = 0;  // 1 for the best; 0 without an entry
};

class Leaderboard {
 public:
  std::string id;
  UserScope userScope = UserScope::Global;
  TimeScope timeScope = TimeScope::AllTime;
  std::vector<std::string> userFilter;

  // After a successful load: the local user's entry (rank 0 and value 0 without one).
  Score localUserScore;
  bool loading = false;
};

struct Achievement {
  std::string id, name, description;
  double percent = 0;
  bool unlocked = false;
};

class GamesService {
 public:
  // The default client configuration: opens the store.
  static void Activate();
  static void Authenticate(std::function<void(bool success)> done);
  static bool IsAuthenticated();
  static std::string LocalUserId();

  // done(success) on the main thread; on success board->localUserScore holds the local user's entry.
  static void LoadScores(std::shared_ptr<Leaderboard> board, std::function<void(bool success)> done);
  // Keeps the best score per user and leaderboard.
  static void ReportScore(int64_t score, const std::string& leaderboardId, std::function<void(bool success)> done);
  // 100 percent or more unlocks the achievement.
  static void ReportProgress(const std::string& achievementId, double percent, std::function<void(bool success)> done);

  static void ShowLeaderboardUI(const std::string& leaderboardId);
  static void ShowAchievementsUI();

  // What the store holds now (tests, state dump).
  static std::optional<int64_t> StoredScore(const std::string& leaderboardId);
  static std::vector<Achievement> Achievements();
  static std::vector<int64_t> RivalScores();
  // 1 + the rivals above value.
  static int RankOf(int64_t value);

  // Test fixtures: signed out, not activated, store closed.
  static void ResetForTests();
};

}  // namespace engine::games
