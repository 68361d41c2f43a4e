#include "services/GooglePlayServiceController.h"

namespace Kelvaran {

void GooglePlayServiceController::CheckAchivementForCostumeCount(int count) { lastCheckedCostumeCount = count; }

}  // namespace Kelvaran
