// Keyboard, pointer (mouse and touch) and text input, latched once per frame by the input step.
// Backends queue raw events at any time between frames; game code reads the latched state.
// Screen positions are pixels with the origin at the bottom-left corner.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace engine {

enum class KeyCode {
  None, Escape, Return, Space, Backspace, LeftArrow, RightArrow, UpArrow, DownArrow,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
  Count
};
// "escape", "a", "left", ... as used by scripts; KeyCode::None when unknown.
KeyCode KeyCodeFromName(std::string_view name);

struct PointerEvent {
  enum class Type { Down, Move, Up };
  Type type = Type::Down;
  int id = 0;            // 0 for the mouse, the finger id for touches
  Vector2 position;      // screen pixels, bottom-left origin
  double timestamp = 0;  // backend clock, seconds; kept for latency measurement
};

class Input {
 public:
  static bool GetKeyDown(KeyCode key);
  static bool GetKey(KeyCode key);
  static bool GetKeyUp(KeyCode key);
  // Button 0: the primary pointer (left mouse button or first touch).
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButton(int button);
  static bool GetMouseButtonUp(int button);
  static Vector2 mousePosition();
  // Text typed this frame (UTF-8).
  static std::string_view inputString();
  // This frame's pointer events in arrival order.
  static const std::vector<PointerEvent>& pointerEvents();

  // Backend side: queue raw events; they take effect at the next BeginFrame.
  static void QueueKey(KeyCode key, bool down);
  static void QueuePointer(const PointerEvent& e);
  static void QueueText(std::string utf8);
  // Input step of the frame loop.
  static void BeginFrame();
  // Forgets this frame's latched presses, releases, pointer events and text (a platform surface over
  // the game took them); held keys and buttons stay held.
  static void DropFrameInput();
  // Forgets this frame's presses and releases of every key but the back key (Escape): a focused text
  // entry took them, and what is typed never reaches the game's keys. Held keys stay held.
  static void DropKeyPressesButBack();
  static void Reset();
};

// The presented picture's size in pixels; the backend sets it (headless: 1080x1920).
class Screen {
 public:
  static int width();
  static int height();
  static void SetSize(int width, int height);
};

}  // namespace engine
