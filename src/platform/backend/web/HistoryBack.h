// The browser's back (its button, a phone's back gesture, history.back()) is the game's back key, as a
// phone's back button is: the page keeps one history entry of its own to go back from, put back after
// each back.
#pragma once

namespace engine::web {

class HistoryBack {
 public:
  // Main thread, once the game runs.
  static void Install();
};

}  // namespace engine::web
