// Routes this frame's pointer events to the UI: the topmost raycast target under the pointer gets it.
//
// Hit testing walks UiDrawList backwards: the first element under the point whose graphic is a raycast
// target (and no canvas group above stops raycasts) takes the press, whether or not a widget handles
// it. The handling widget is the nearest active, enabled Selectable at or above that graphic; if it is
// not interactable the press stops there anyway. A widget is clicked when a pointer goes down on it and
// the same pointer comes up on it, interactable at both moments; the two may be frames apart.
#pragma once
#include <cstddef>
#include <string_view>

#include "platform/core/Math.h"

namespace engine::ui {

class Graphic;
class InputField;
class Selectable;

class EventSystem {
 public:
  // Input step of the frame loop: handles Input::pointerEvents() in order (clicks run from here), then
  // feeds the typed text, Backspace and Return to the focused text entry, which keeps the frame's key
  // presses from the game (all but the back key).
  static void Process();
  // Forgets presses, focus and this frame's results (test fixtures, engine reset).
  static void Reset();

  // The graphic that a press at this screen point would hit now, or nullptr.
  static Graphic* Raycast(Vector2 screenPoint);
  static bool IsPointerOverUI(Vector2 screenPoint) { return Raycast(screenPoint) != nullptr; }
  // Whether a pointer-down of this frame landed on the UI (valid after the input step), so that game
  // input reading the same frame can leave such presses alone.
  static bool PointerDownTakenThisFrame();
  // Whether the UI took Input::pointerEvents()[index] of this frame; false for an index out of range.
  static bool EventTakenByUI(size_t index);

  // Scripted input: clicks the first widget, in the creation order of their objects, on an active object
  // of this name that a player could press (interactable, not under a disabled canvas or a group that
  // stops raycasts; being covered by another element is not checked). Returns whether one was clicked.
  static bool PressButtonByName(std::string_view name);
  // Scripted input: finds a text entry the same way, replaces its text as if the player cleared it and
  // typed text (cut to its limit; onValueChanged), then ends the edit (onEndEdit). Returns whether found.
  static bool TypeInto(std::string_view name, std::string_view text);

  static InputField* focusedInputField();
  static bool IsPressed(const Selectable& s);

 private:
  friend class InputField;
  // Plain focus change; InputField sends the notices.
  static void SetFocus(InputField* field);
  static void FeedFocusedField();
};

}  // namespace engine::ui
