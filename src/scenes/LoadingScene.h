// Scene 0: the title, the loading progress and the tap-to-start prompt, driven by IntroScene.
#pragma once
#include <string>
#include <vector>

#include "platform/core/Scene.h"
#include "platform/core/TexturePreload.h"

namespace scenes {

void BuildLoadingScene(engine::Scene& scene);
// The sprites the loading scene draws (from the packed resources), for decoding ahead of its first frame.
std::vector<std::string> LoadingSceneSprites();
// The fixed texts of the home screen (the localised ones in the current language and the literals), in
// the pixel size the home screen's canvas will draw them at (the loading scene's canvas, set up as the
// main scene's, gives it): rendered while the loading screen shows, so the first frame of the home screen
// opens no font. Runs on the loading scene.
std::vector<engine::TexturePreload::Text> HomeScreenTexts();

}  // namespace scenes
