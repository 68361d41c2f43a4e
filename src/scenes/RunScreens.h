// The screens of a run, one builder each: the heads-up panel, then over it the second chance, the tap to
// resume, the missions, the game over and the pause. Each reads its layout (assets/layouts) and binds
// the panel's behaviour to the objects by name.
#pragma once
#include <memory>

#include "platform/core/Ref.h"
#include "platform/core/Scene.h"
#include "scenes/HomeScreens.h"
#include "scenes/SceneWires.h"

namespace Kelvaran {
class GameController;
class GameoverPanel;
class Hero;
class InGamePanel;
class UIController;
}  // namespace Kelvaran

namespace scenes {

struct RunScreens {
  Kelvaran::UIController& ui;
  engine::Ref<Kelvaran::GameController> game;
  engine::Ref<Kelvaran::Hero> hero;
  std::shared_ptr<HomeScreens> home;
  // What the run's screens add to the registry, and the wires they must have set.
  Kelvaran::MainSceneSlots& built;
  SceneWires& wires;
};

// Builds the heads-up panel and every panel of the run under it; returns the game over panel.
Kelvaran::GameoverPanel& BuildRunScreens(engine::GameObject& canvas, const RunScreens& run);

}  // namespace scenes
