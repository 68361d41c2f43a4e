// What draws over the screens, one builder each from its layout (assets/layouts): the floating notice,
// the notice panel, the activity indicator and the cover that fades the screens in.
#pragma once
#include "platform/core/Scene.h"

namespace Kelvaran {
class InformText;
class UIController;
}  // namespace Kelvaran

namespace scenes {

Kelvaran::InformText& BuildInformText(engine::GameObject& canvas);
void BuildInformPanel(engine::GameObject& canvas, Kelvaran::UIController& ui);
void BuildActivityIndicator(engine::GameObject& canvas, Kelvaran::UIController& ui);
// Last, so it draws on top.
void BuildFader(engine::GameObject& canvas, Kelvaran::UIController& ui);

}  // namespace scenes
