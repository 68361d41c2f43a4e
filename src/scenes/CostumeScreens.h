// The costume shop: its layout (assets/layouts/costume.layout.json) and its cell template
// (costume_cell.layout.json) bound to CostumePanel and CostumeCell.
#pragma once
#include "platform/core/Ref.h"

namespace engine {
class Camera;
class GameObject;
}  // namespace engine
namespace Kelvaran {
class CostumePanel;
class UIController;
}  // namespace Kelvaran

namespace scenes {

// After the run's screens and the hero: the shop over both, glides the scene's camera down as it opens.
Kelvaran::CostumePanel& BuildCostumePanel(engine::GameObject& canvas, Kelvaran::UIController& ui,
                                          engine::Ref<engine::Camera> camera);

}  // namespace scenes
