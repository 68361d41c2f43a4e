// The profile folder of the browser build, /profile: kept in the browser's IndexedDB. The page reads it
// back before main runs (ProfileFolder.js) and writes it out when it is hidden or left; the game asks
// for a write-out after each change.
#pragma once

namespace engine::web {

class ProfileFolder {
 public:
  // Main thread, never blocks: the folder is written to IndexedDB after the current frame, once, however
  // often it is asked before then; a request during a write-out starts another once it has finished.
  static void RequestFlush();
};

}  // namespace engine::web
