// Scene wiring helper: plays a state on its object's animator each time the object is shown.
#pragma once
#include <string>

#include "platform/core/Component.h"

namespace scenes {

class PlayStateOnEnable : public engine::Component {
 public:
  std::string state;

 protected:
  void OnEnable() override;
  bool WantsUpdate() const override { return false; }
};

}  // namespace scenes
