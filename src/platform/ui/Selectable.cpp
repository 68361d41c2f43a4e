/*
 * Decides whether a widget reacts to input and which tint it shows. The registry follows
 * construction and destruction, while the pressed state is asked of the event system and not
 * stored here. Interactability is worked out afresh on each call, so a group change above takes
 * effect at once.
 */
#include "platform/ui/Selectable.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"

namespace engine::ui {
namespace {
// Never freed: components may outlive static destruction at process exit.
std::vector<Selectable*>& Registry() {
  static auto* r = new std::vector<Selectable*>();
  return *r;
}
}  // namespace

Selectable::Selectable() { Registry().push_back(this); }
Selectable::~Selectable() { std::erase(Registry(), this); }

const std::vector<Selectable*>& Selectable::all() { return Registry(); }

bool Selectable::IsInteractable() const {
  return interactable && isActiveAndEnabled() && CanvasGroup::StateAt(gameObject()).interactable;
}

bool Selectable::isPressed() const { return EventSystem::IsPressed(*this); }

Color Selectable::currentTint() const {
  if (transition == Transition::None) return Color::white();
  // Checked before the press, so a widget disabled while held down shows the disabled colour.
  if (!IsInteractable()) return disabledColor;
  return isPressed() ? pressedColor : normalColor;
}

Graphic* Selectable::targetGraphicOrDefault() const {
  if (Graphic* g = targetGraphic.get()) return g;
  return GetComponent<Graphic>();
}

bool Selectable::Click() {
  // Interactability may have changed since the pointer went down, so it is tested again at
  // release.
  if (!IsInteractable()) return false;
  OnClick();
  return true;
}

}  // namespace engine::ui
