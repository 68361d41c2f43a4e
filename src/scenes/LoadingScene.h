// Scene 0: the title, the loading progress and the tap-to-start prompt, driven by IntroScene.
#pragma once
#include <string>
#include <vector>

#include "platform/core/Scene.h"

namespace scenes {

void BuildLoadingScene(engine::Scene& scene);
// The sprites the loading scene draws (from the packed resources), for decoding ahead of its first frame.
std::vector<std::string> LoadingSceneSprites();

}  // namespace scenes
