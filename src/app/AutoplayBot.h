// A headless player: it goes through the real screens and plays runs with the same input a person
// gives (taps on a screen half, buttons), with a reaction delay and mistakes set by its skill.
#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace Kelvaran {
class AIBase;
}

namespace app {

struct BotSettings {
  int runs = 1;                // runs to play before quitting
  bool retryWithRubies = false;  // take the second chance (else decline it)
  float skill = 0.7f;          // 0 weak .. 1 strong
  uint64_t seed = 1;
  // Set: the bot strikes as a player who watches the cues, tapping the cued side this many real seconds
  // after a cue shows (and again as long as it shows). Unset: the skill sets its reaction and its aim.
  std::optional<double> reaction;
};

class AutoplayBot {
 public:
  explicit AutoplayBot(const BotSettings& settings);
  // Looks at the scene and queues this frame's input; call before each frame.
  void BeforeFrame();
  int finishedRuns() const { return finishedRuns_; }
  bool done() const { return done_; }

 private:
  enum class Screen { None, Loading, Home, Tutorial, Battle, Retry, ClickToStart, Missions, GameOver, Alert, Attendance };
  // The panels the bot reads the screen from, indices into kWatched (AutoplayBot.cpp).
  enum Watched { kTapToStart, kTutorial, kGameOver, kMissions, kClickToStart, kRetry, kInGame, kMain, kAlert, kAttendance, kWatchedCount };
  // The object GameObject::Find would give for that panel's name, kept between frames: a kept
  // reference that is still alive, so named and active answers without a look-up.
  engine::GameObject* Watch(Watched which) const;
  bool Shown(Watched which) const { return Watch(which) != nullptr; }
  Screen CurrentScreen() const;
  Screen LookAtScreen() const;
  // An enemy in the arena, what the bot knows of it from earlier frames.
  struct Enemy {
    enum class Kind { Walker, Eagle, Mole };
    uint64_t serial = 0;  // its root object's
    engine::GameObject* root = nullptr;  // this frame's
    engine::Ref<Kelvaran::AIBase> ai;
    Kind kind = Kind::Walker;
  };
  // The live enemies' brains (EnemyRoster), in creation order, with their kinds found once per enemy.
  const std::vector<Enemy>& Enemies();
  bool CanAffordRetry() const;
  void PlayBattle(double now);
  // The strikes of a player who answers each cue after the set reaction.
  void AnswerCues(double now);
  void Press(const std::string& button);
  void Tap(bool left);
  double Uniform(double lo, double hi);
  bool Chance(double p);

  BotSettings settings_;
  std::mt19937_64 rng_;
  Screen screen_ = Screen::None;
  double screenSince_ = 0;  // real time the current screen appeared
  double nextActionAt_ = 0;
  // A strike decision under way: the side and when the finger lands.
  bool pending_ = false;
  bool pendingLeft_ = false;
  double pendingAt_ = 0;
  bool skillPending_ = false;
  int finishedRuns_ = 0;
  bool done_ = false;
  mutable std::array<engine::Ref<engine::GameObject>, kWatchedCount> watched_{};
  // The screen last read, and the moment of the scene it was read in: while no object has been made,
  // destroyed, renamed, shown or hidden, the panels on screen are the same.
  mutable Screen seen_ = Screen::None;
  mutable uint64_t seenEpoch_ = 0;
  mutable int seenScene_ = -2;
  std::vector<Enemy> enemies_, enemiesScratch_;
  bool enemiesKept_ = false;
  uint64_t enemiesEpoch_ = 0;  // FindEpoch when enemies_ was read
  // Cue answers under way: the enemy's root serial, its side and when the finger lands.
  struct Answer {
    uint64_t serial;
    bool left;
    double at;
  };
  std::vector<Answer> answers_;
};

}  // namespace app
