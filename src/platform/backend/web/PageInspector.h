// What a page's script (a browser test, the developer console) may read of the running game, since the
// browser build never exits to write its state dump. Expose() sets Module.zorblast:
//   stateDump()  the state dump as --dump-state writes it at exit, as an object, taken now
//   locate(name) where the first object of that name is on screen while it is shown there:
//                {x, y, width, height} as fractions of the picture, origin top-left; null otherwise
//   text(name)   the text of the first object of that name while it is shown, or null
// The trace needs nothing of its own: `--trace /dev/stdout` writes its lines to the console.
#pragma once

namespace engine::web {

class PageInspector {
 public:
  // Called once the game's session has started; both run on the game's thread, between two frames.
  static void Expose();
};

}  // namespace engine::web
