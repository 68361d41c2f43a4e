// A melee enemy whose landed attack explodes (the bomb effect); a strike at it sounds heavier. All of
// that is keyed on this exact type, so the class itself adds nothing.
#pragma once
#include "battle/AIBase.h"

namespace Kelvaran {

class AIBomber : public AIBase {};

}  // namespace Kelvaran
