/*
 * Looks the display name up from its key on each call, so the record stores no localised text.
 */
#include "costumes/CostumeInfo.h"

#include "data/Util.h"

namespace Kelvaran {

std::string CostumeInfo::Name() const { return Util::LocalizedText(name_key); }

}  // namespace Kelvaran
