// Keeps a 9:16 picture on every screen with black bands.
#pragma once
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace engine {
class Camera;
}

namespace Kelvaran {

class CustomCamera : public engine::Component {
 public:
  // The viewport rectangle for a screen of this size (normalised units).
  static engine::Rect ViewportFor(float screenWidth, float screenHeight);

 protected:
  void Start() override;
  void Update() override;

 private:
  void Fit(engine::Camera& camera);
  int fittedWidth_ = 0;
  int fittedHeight_ = 0;
};

}  // namespace Kelvaran
