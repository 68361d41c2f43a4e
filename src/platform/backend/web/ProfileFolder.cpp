/*
 * Passes flush requests to Module.zorblastProfile; without that object a request does nothing.
 */
#include "platform/backend/web/ProfileFolder.h"

#include <emscripten.h>

namespace engine::web {

void ProfileFolder::RequestFlush() {
  EM_ASM({ if (Module.zorblastProfile) Module.zorblastProfile.requestFlush(); });
}

}  // namespace engine::web
