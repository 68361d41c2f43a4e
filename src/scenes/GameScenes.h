// Registers the game's scenes with the scene manager: the loading scene (0) and the main scene (1).
#pragma once

namespace scenes {

void RegisterGameScenes();

}  // namespace scenes
