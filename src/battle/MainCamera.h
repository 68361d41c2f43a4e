// The battle camera's handle on its full-screen blur, used by modal screens.
#pragma once
#include "platform/core/Component.h"
#include "platform/media/Camera.h"

namespace Kelvaran {

class MainCamera : public engine::Component {
 public:
  // The camera whose blur flag modal screens switch on while they are shown.
  engine::Ref<engine::Camera> blurComponent;
  void SetBlur(bool enabled);

 protected:
  bool WantsUpdate() const override { return false; }
};

}  // namespace Kelvaran
