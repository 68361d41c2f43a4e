// Runs the game: sets up the services from the options, loads the first scene and drives frames on a
// backend until a limit, a quit or a closed window.
#pragma once
#include "app/Options.h"
#include "platform/backend/Backend.h"

namespace app {

// Holds an exclusive lock on the data folder's lock file for the rest of the process's life, so two
// copies of the game never share a profile. False, after saying so on stderr, when another process
// holds it. A folder where the lock file can be neither made nor opened is used without a lock: the
// profile of such a folder is read-only anyway.
bool LockDataFolder(const GameOptions& options);

// Returns the process exit code.
int RunGame(const GameOptions& options, engine::Backend& backend);

}  // namespace app
