// The browser owns the frame loop: a page may not block its main thread, so the game's frame runs from
// the browser's animation-frame callback, at the display's rate and not at all in a hidden tab.
#pragma once
#include <functional>

namespace engine::web {

class BrowserLoop {
 public:
  // Calls frame once per animation frame until it returns false, then done once. Returns at once: main
  // returns and the runtime stays alive for the callbacks. Whatever they use must outlive main.
  static void Run(std::function<bool()> frame, std::function<void()> done);
};

}  // namespace engine::web
