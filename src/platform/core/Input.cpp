/*
 * Turns raw key, pointer and text events into a picture of input that holds still for a frame. The
 * Queue methods only append to queues; BeginFrame replays those queues in arrival order and
 * replaces the presses, releases, events and text of the frame before. Held states and the mouse
 * position carry over between frames. The Drop methods edit the latched picture and leave the
 * queues alone.
 */
#include "platform/core/Input.h"

#include <array>
#include <cctype>

namespace engine {
namespace {
constexpr size_t kKeys = static_cast<size_t>(KeyCode::Count);
struct RawKey {
  KeyCode key;
  bool down;
};
struct State {
  std::array<bool, kKeys> held{}, down{}, up{};
  bool pointerHeld = false, pointerDown = false, pointerUp = false;
  Vector2 mouse;
  std::string text;
  std::vector<PointerEvent> pointerEvents;
  std::vector<RawKey> queuedKeys;
  std::vector<PointerEvent> queuedPointers;
  std::string queuedText;
};
State& S() {
  static State s;
  return s;
}
size_t Index(KeyCode k) { return static_cast<size_t>(k); }
// Kept outside State, so Input::Reset leaves the screen size as it was.
int g_width = 1080, g_height = 1920;
}  // namespace

KeyCode KeyCodeFromName(std::string_view name) {
  std::string n;
  // The cast to unsigned char matters: tolower is undefined for negative values, which bytes above
  // 127 can be.
  for (char c : name) n.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  if (n == "escape" || n == "back") return KeyCode::Escape;
  if (n == "return" || n == "enter") return KeyCode::Return;
  if (n == "space") return KeyCode::Space;
  if (n == "backspace") return KeyCode::Backspace;
  if (n == "left") return KeyCode::LeftArrow;
  if (n == "right") return KeyCode::RightArrow;
  if (n == "up") return KeyCode::UpArrow;
  if (n == "down") return KeyCode::DownArrow;
  // Relies on A to Z being consecutive in KeyCode: "c" gives A + 2, which is C. The digits below
  // need the same of Alpha0 to Alpha9.
  if (n.size() == 1 && n[0] >= 'a' && n[0] <= 'z')
    return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (n[0] - 'a'));
  if (n.size() == 1 && n[0] >= '0' && n[0] <= '9')
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (n[0] - '0'));
  return KeyCode::None;
}

bool Input::GetKeyDown(KeyCode key) { return S().down[Index(key)]; }
bool Input::GetKey(KeyCode key) { return S().held[Index(key)]; }
bool Input::GetKeyUp(KeyCode key) { return S().up[Index(key)]; }
bool Input::GetMouseButtonDown(int button) { return button == 0 && S().pointerDown; }
bool Input::GetMouseButton(int button) { return button == 0 && S().pointerHeld; }
bool Input::GetMouseButtonUp(int button) { return button == 0 && S().pointerUp; }
Vector2 Input::mousePosition() { return S().mouse; }
// The view points into the latched text; copy it to keep it past the next BeginFrame.
std::string_view Input::inputString() { return S().text; }
const std::vector<PointerEvent>& Input::pointerEvents() { return S().pointerEvents; }

void Input::QueueKey(KeyCode key, bool down) {
  if (key != KeyCode::None) S().queuedKeys.push_back({key, down});
}
void Input::QueuePointer(const PointerEvent& e) { S().queuedPointers.push_back(e); }
void Input::QueueText(std::string utf8) { S().queuedText += utf8; }

void Input::BeginFrame() {
  State& s = S();
  s.down.fill(false);
  s.up.fill(false);
  s.pointerDown = s.pointerUp = false;
  for (const RawKey& k : s.queuedKeys) {
    const size_t i = Index(k.key);
    // Only a change of the held state counts, so a repeated down event for a held key is no new
    // press. A press and release queued together set both down and up and leave the key not held.
    if (k.down && !s.held[i]) s.down[i] = true;
    if (!k.down && s.held[i]) s.up[i] = true;
    s.held[i] = k.down;
  }
  s.queuedKeys.clear();
  // Swapping and then clearing lets the two vectors trade their storage each frame instead of
  // allocating again.
  s.pointerEvents.swap(s.queuedPointers);
  s.queuedPointers.clear();
  for (const PointerEvent& e : s.pointerEvents) {
    s.mouse = e.position;
    if (e.type == PointerEvent::Type::Down) {
      s.pointerDown = true;
      s.pointerHeld = true;
    } else if (e.type == PointerEvent::Type::Up) {
      s.pointerUp = true;
      s.pointerHeld = false;
    }
  }
  s.text.swap(s.queuedText);
  s.queuedText.clear();
}

void Input::DropFrameInput() {
  State& s = S();
  s.down.fill(false);
  s.up.fill(false);
  s.pointerDown = s.pointerUp = false;
  s.pointerEvents.clear();
  s.text.clear();
}

void Input::DropKeyPressesButBack() {
  State& s = S();
  const size_t back = Index(KeyCode::Escape);
  // The held array is not touched, so the later release of a key still registers as a change in
  // BeginFrame.
  for (size_t i = 0; i < kKeys; ++i) {
    if (i == back) continue;
    s.down[i] = false;
    s.up[i] = false;
  }
}

void Input::Reset() { S() = State{}; }

int Screen::width() { return g_width; }
int Screen::height() { return g_height; }
void Screen::SetSize(int width, int height) {
  g_width = width;
  g_height = height;
}

}  // namespace engine
