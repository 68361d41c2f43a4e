/*
 * Evaluates a script for the origin and copies the answer; null becomes empty.
 */
#include "platform/backend/web/Page.h"

#include <emscripten.h>

namespace engine::web {

std::string Page::Origin() {
  const char* origin = emscripten_run_script_string("self.location.origin");
  return origin ? origin : "";
}

}  // namespace engine::web
