// Routes this frame's pointer events to the UI: the topmost raycast target under the pointer gets it.
#pragma once

namespace engine::ui {

class EventSystem {
 public:
  // Input step of the frame loop.
  static void Process();
};

}  // namespace engine::ui
