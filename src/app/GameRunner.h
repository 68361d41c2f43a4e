// Runs the game: sets up the services from the options, loads the first scene and drives frames on a
// backend until a limit, a quit or a closed window.
#pragma once
#include "app/Options.h"
#include "platform/backend/Backend.h"

namespace app {

// Returns the process exit code.
int RunGame(const GameOptions& options, engine::Backend& backend);

}  // namespace app
