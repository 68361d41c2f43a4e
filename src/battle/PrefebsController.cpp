#include "battle/PrefebsController.h"

#include "battle/RuntimeGameobject.h"

namespace Kelvaran {

void PrefebsController::Awake() { RuntimeGameobject::Instance().prefebsController = this; }

}  // namespace Kelvaran
