/*
 * Turns the frame's pointer events and typed text into clicks and edits on UI controls. Process
 * raycasts each down or up event against a freshly collected draw list, climbs from the hit
 * graphic to a selectable, and pairs down with up by pointer id; the focused field then gets the
 * keyboard input. One shared State holds presses, focus and the taken flags, which describe the
 * latest Process call, so ask about them after it. The by-name calls bypass pointer events and act
 * on a reachable control directly.
 */
#include "platform/ui/EventSystem.h"

#include <algorithm>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Input.h"
#include "platform/core/Ref.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiDrawList.h"

namespace engine::ui {
namespace {

struct Press {
  int pointerId;
  Ref<Selectable> target;
};

struct State {
  std::vector<Press> presses;
  Ref<InputField> focus;
  std::vector<bool> taken;  // parallel to this frame's Input::pointerEvents()
  bool downTaken = false;
};

State& S() {
  static State s;
  return s;
}

Graphic* HitIn(const std::vector<UiElement>& elements, Vector2 p) {
  // Searches from the back, so where blocking elements overlap the one later in the list wins.
  for (auto it = elements.rbegin(); it != elements.rend(); ++it)
    if (it->blocksPointer && it->screenRect.Contains(p)) return it->graphic;
  return nullptr;
}

// Stops at the nearest enabled selectable, interactable or not, so a greyed-out button still keeps
// the press from a selectable above it.
Selectable* HandlerOf(const Graphic* hit) {
  if (!hit) return nullptr;
  for (const Transform* t = &hit->transform(); t; t = t->parent())
    for (Selectable* s : t->gameObject().GetComponents<Selectable>())
      if (s->isActiveAndEnabled()) return s;
  return nullptr;
}

// What a player could reach with a press, leaving occlusion aside.
bool Reachable(const Selectable& s) {
  if (!s.IsInteractable() || !CanvasGroup::StateAt(s.gameObject()).blocksRaycasts) return false;
  for (const Transform* t = &s.transform(); t; t = t->parent())
    if (const Canvas* c = t->gameObject().GetComponent<Canvas>(); c && !c->enabled()) return false;
  return true;
}

template <class T>
T* FirstReachableNamed(std::string_view name) {
  T* best = nullptr;
  for (Selectable* s : Selectable::all()) {
    auto* t = dynamic_cast<T*>(s);
    if (!t || t->gameObject().name() != name || !Reachable(*t)) continue;
    // The lowest serial wins among equal names, so the choice does not depend on the order of
    // Selectable::all().
    if (!best || t->gameObject().serial() < best->gameObject().serial()) best = t;
  }
  return best;
}

void PointerDown(const PointerEvent& e, Selectable* handler) {
  State& s = S();
  // Drops a press left over under this id, so each pointer has at most one entry and the up event
  // cannot match an older target.
  std::erase_if(s.presses, [&](const Press& p) { return p.pointerId == e.id; });
  // A down on empty space has a null handler and so ends the edit too.
  if (InputField* f = s.focus.get(); f && f != handler) f->DeactivateInputField();
  if (handler && handler->IsInteractable()) S().presses.push_back({e.id, handler});
}

void PointerUp(const PointerEvent& e, Selectable* handler) {
  State& s = S();
  auto it = std::find_if(s.presses.begin(), s.presses.end(), [&](const Press& p) { return p.pointerId == e.id; });
  if (it == s.presses.end()) return;
  Selectable* pressed = it->target.get();
  // Erased before Click, whose handlers may change the press list and invalidate the iterator.
  s.presses.erase(it);
  if (pressed && pressed == handler) pressed->Click();
}

}  // namespace

void EventSystem::FeedFocusedField() {
  InputField* f = S().focus.get();
  if (!f) return;
  // Leaves before the key presses are dropped, so they stay available to the rest of the frame.
  if (!f->IsInteractable()) {
    f->DeactivateInputField();
    return;
  }
  f->Type(Input::inputString());
  if (Input::GetKeyDown(KeyCode::Backspace)) f->Backspace();
  if (Input::GetKeyDown(KeyCode::Return)) f->DeactivateInputField();
  // The keys that typed, and the one that ended the edit, were the entry's.
  Input::DropKeyPressesButBack();
}

void EventSystem::Process() {
  const std::vector<PointerEvent>& events = Input::pointerEvents();
  S().taken.assign(events.size(), false);
  S().downTaken = false;
  for (size_t i = 0; i < events.size(); ++i) {
    const PointerEvent e = events[i];
    if (e.type == PointerEvent::Type::Move) continue;
    // Rebuilt per event: a click may open or close panels before the next event of the frame.
    Graphic* hit = Raycast(e.position);
    S().taken[i] = hit != nullptr;
    Selectable* handler = HandlerOf(hit);
    if (e.type == PointerEvent::Type::Down) {
      // Stays set once any down hits: a down on a panel followed by one beside it gives taken
      // {true, false} and downTaken true.
      S().downTaken = S().downTaken || hit != nullptr;
      PointerDown(e, handler);
    } else {
      PointerUp(e, handler);
    }
  }
  FeedFocusedField();
}

void EventSystem::Reset() { S() = State{}; }

Graphic* EventSystem::Raycast(Vector2 screenPoint) { return HitIn(UiDrawList::CollectAll(), screenPoint); }

bool EventSystem::PointerDownTakenThisFrame() { return S().downTaken; }

// Move events answer false even over UI, and so does an index past the last processed frame's
// events.
bool EventSystem::EventTakenByUI(size_t index) { return index < S().taken.size() && S().taken[index]; }

bool EventSystem::PressButtonByName(std::string_view name) {
  Selectable* s = FirstReachableNamed<Selectable>(name);
  return s && s->Click();
}

bool EventSystem::TypeInto(std::string_view name, std::string_view text) {
  InputField* f = FirstReachableNamed<InputField>(name);
  if (!f) return false;
  f->ActivateInputField();
  f->SetText(text);
  f->DeactivateInputField();
  return true;
}

InputField* EventSystem::focusedInputField() { return S().focus.get(); }

bool EventSystem::IsPressed(const Selectable& sel) {
  return std::any_of(S().presses.begin(), S().presses.end(),
                     [&](const Press& p) { return p.target.get() == &sel; });
}

void EventSystem::SetFocus(InputField* field) { S().focus = field; }

}  // namespace engine::ui
