// The costume shop: its layout (assets/layouts/costume.layout.json) and its cell template
// (costume_cell.layout.json) bound to CostumePanel and CostumeCell.
#pragma once
namespace engine {
class GameObject;
}
namespace Kelvaran {
class CostumePanel;
class UIController;
}  // namespace Kelvaran

namespace scenes {

// After the run's screens and the hero: the shop over both, glides the camera named "Main Camera".
Kelvaran::CostumePanel& BuildCostumePanel(engine::GameObject& canvas, Kelvaran::UIController& ui);

}  // namespace scenes
