// Scene 0: the title, the loading progress and the tap-to-start prompt, driven by IntroScene.
#pragma once
#include "platform/core/Scene.h"

namespace scenes {

void BuildLoadingScene(engine::Scene& scene);

}  // namespace scenes
