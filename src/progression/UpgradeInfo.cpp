#include "progression/UpgradeInfo.h"

namespace Kelvaran {

// The localisation service is not in the game yet; until it is, the key is the name.
std::string UpgradeInfo::Name() const { return nameKey; }

}  // namespace Kelvaran
