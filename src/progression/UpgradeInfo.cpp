/*
 * Resolves the display name from nameKey anew on every call.
 */
#include "progression/UpgradeInfo.h"

#include "data/Util.h"

namespace Kelvaran {

std::string UpgradeInfo::Name() const { return Util::LocalizedText(nameKey); }

}  // namespace Kelvaran
