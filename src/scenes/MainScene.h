// Builds the main scene: the arena, the hero, the battle controller, the emitter, the sounds and the
// screens, with every reference between them set and every registry slot filled (scenes/SceneWires.h);
// a wire left out is an engine::DataError naming it.
#pragma once
#include "platform/core/Scene.h"

namespace scenes {

void BuildMainScene(engine::Scene& scene);

}  // namespace scenes
