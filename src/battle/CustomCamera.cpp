#include "battle/CustomCamera.h"

#include "platform/core/Input.h"
#include "platform/media/Camera.h"

namespace Kelvaran {

engine::Rect CustomCamera::ViewportFor(float screenWidth, float screenHeight) {
  constexpr float kTargetAspect = 9.0f / 16.0f;
  const float d = (screenWidth / screenHeight) / kTargetAspect;
  if (d < 1.0f) return {0.0f, (1.0f - d) / 2.0f, 1.0f, d};  // narrower: bands above and below
  return {(1.0f - 1.0f / d) / 2.0f, 0.0f, 1.0f / d, 1.0f};  // wider: bands left and right
}

void CustomCamera::Start() {
  engine::Camera* camera = GetComponent<engine::Camera>();
  if (!camera) return;
  camera->clearFlags = engine::Camera::ClearFlags::SolidColor;
  camera->backgroundColor = engine::Color::black();
  Fit(*camera);
}

// A phone's screen never changes size, but a desktop window does: keep the 9:16 picture with bands.
void CustomCamera::Update() {
  if (engine::Screen::width() == fittedWidth_ && engine::Screen::height() == fittedHeight_) return;
  if (engine::Camera* camera = GetComponent<engine::Camera>()) Fit(*camera);
}

void CustomCamera::Fit(engine::Camera& camera) {
  fittedWidth_ = engine::Screen::width();
  fittedHeight_ = engine::Screen::height();
  camera.rect = ViewportFor(static_cast<float>(fittedWidth_), static_cast<float>(fittedHeight_));
}

}  // namespace Kelvaran
