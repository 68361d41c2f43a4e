// Selectable: the base of the widgets that take pointer presses (Button, Toggle, InputField): whether it
// is interactable, the colour tint its target graphic shows per state, and the click hook the event
// system calls when a press is released over the same widget.
#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace engine::ui {

class Graphic;

class Selectable : public Component {
 public:
  Selectable();
  ~Selectable() override;

  bool interactable = true;

  enum class Transition { None, ColorTint };
  Transition transition = Transition::ColorTint;
  Color normalColor = Color::white();
  Color pressedColor{0.784f, 0.784f, 0.784f, 1.0f};
  Color disabledColor{0.784f, 0.784f, 0.784f, 0.5f};
  // The graphic the tint applies to; when null, the first graphic on this object.
  Ref<Graphic> targetGraphic;

  // Interactable, active and enabled, and every canvas group above allows interaction.
  bool IsInteractable() const;
  // A pointer went down on this widget and has not been released yet.
  bool isPressed() const;
  // The tint for the current state (white with no transition); renderers multiply the target's colour.
  Color currentTint() const;
  Graphic* targetGraphicOrDefault() const;

  // Acts as a completed press would, when interactable; returns whether it did.
  bool Click();

  // Every selectable alive, in creation order (filter with isActiveAndEnabled).
  static const std::vector<Selectable*>& all();

 protected:
  // A press went down and up on this widget while it was interactable.
  virtual void OnClick() {}
  bool WantsUpdate() const override { return false; }

 private:
  friend class EventSystem;
};

}  // namespace engine::ui
