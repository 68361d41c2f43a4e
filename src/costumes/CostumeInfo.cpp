#include "costumes/CostumeInfo.h"

namespace Kelvaran {

// The localisation service is not in the game yet; until it is, the key is the name.
std::string CostumeInfo::Name() const { return name_key; }

}  // namespace Kelvaran
