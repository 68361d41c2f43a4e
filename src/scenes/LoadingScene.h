// Scene 0: the title, the loading progress and the tap-to-start prompt, driven by IntroScene.
#pragma once
#include <vector>

#include "platform/core/Scene.h"

namespace scenes {

void BuildLoadingScene(engine::Scene& scene);
// The sprites the loading scene draws (from the packed resources), for decoding ahead of its first frame.
const std::vector<const char*>& LoadingSceneSprites();

}  // namespace scenes
