/*
 * Publishes the component in the runtime registry as it wakes, so other code can reach its
 * templates.
 */
#include "battle/PrefebsController.h"

#include "game/RuntimeGameobject.h"

namespace Kelvaran {

void PrefebsController::Awake() { RuntimeGameobject::Instance().prefebsController = this; }

}  // namespace Kelvaran
