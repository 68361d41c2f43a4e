/*
 * Turns each popstate event into an Escape press and release queued on engine::Input.
 */
#include "platform/backend/web/HistoryBack.h"

#include <emscripten.h>

#include "platform/core/Input.h"

// Called by name from the script below; without KEEPALIVE the linker could drop it.
extern "C" EMSCRIPTEN_KEEPALIVE void zorblast_history_back() {
  engine::Input::QueueKey(engine::KeyCode::Escape, true);
  engine::Input::QueueKey(engine::KeyCode::Escape, false);
}

namespace engine::web {

void HistoryBack::Install() {
  EM_ASM({
    history.pushState({zorblast : "back"}, "");
    addEventListener('popstate', function() {
      history.pushState({zorblast : "back"}, "");
      Module['_zorblast_history_back']();
    });
  });
}

}  // namespace engine::web
