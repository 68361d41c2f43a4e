// An empty component that scenes may carry; it has no state and no behaviour.
#pragma once
#include "platform/core/Component.h"

namespace Kelvaran {

class EnemyEmitter : public engine::Component {
 protected:
  bool WantsUpdate() const override { return false; }
};

}  // namespace Kelvaran
