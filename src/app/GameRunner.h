// Runs the game: sets up the services from the options, loads the first scene and drives frames on a
// backend until a limit, a quit or a closed window.
#pragma once
#include <memory>

#include "app/Options.h"
#include "platform/backend/Backend.h"

namespace app {

// Holds an exclusive lock on the data folder's lock file for the rest of the process's life, so two
// copies of the game never share a profile. False, after saying so on stderr, when another process
// holds it. A folder where the lock file can be neither made nor opened is used without a lock: the
// profile of such a folder is read-only anyway.
bool LockDataFolder(const GameOptions& options);

// One run of the game in three steps, for a caller that owns the frame loop (the browser calls Step once
// per animation frame). RunGame is Start, Step until it is false, then Finish.
class GameSession {
 public:
  GameSession(const GameOptions& options, engine::Backend& backend);
  ~GameSession();
  GameSession(const GameSession&) = delete;
  GameSession& operator=(const GameSession&) = delete;

  // Sets up the services from the options and loads the first scene; false when the game cannot run
  // (the reason is on stderr; Finish returns the exit code).
  bool Start();
  // One frame: events, scripted input, the bot, Engine::Tick. False once the run is over (a limit, a
  // quit, a closed window, a script that gave up, broken data); then call Finish.
  bool Step();
  // Writes the state dump, tears the scenes and services down; returns the process exit code.
  int Finish();

 private:
  struct State;
  std::unique_ptr<State> s_;
};

// Returns the process exit code.
int RunGame(const GameOptions& options, engine::Backend& backend);

}  // namespace app
