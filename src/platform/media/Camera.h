// An orthographic 2D camera looking down +z at the world from its transform. It draws into its
// viewport `rect` (fractions of the screen, origin bottom-left), clearing it first as clearFlags say;
// outside the viewport the screen keeps what was there (black bands when the screen's aspect differs).
#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace engine {

class Camera : public Component {
 public:
  Camera();
  ~Camera() override;

  // Half the viewport's height in world units.
  float orthographicSize = 5.0f;
  enum class ClearFlags { SolidColor, DepthOnly, Nothing };
  ClearFlags clearFlags = ClearFlags::SolidColor;
  Color backgroundColor = Color::black();
  // Normalised viewport (x, y, width, height); read clamped to the screen.
  Rect rect{0, 0, 1, 1};
  // Cameras draw in ascending depth.
  float depth = 0.0f;
  // The full-screen blur behind modal screens: the renderer blurs what this camera drew.
  bool blur = false;

  // The viewport in screen pixels for the current engine::Screen size.
  Rect pixelRect() const;
  // Viewport width over height.
  float aspect() const;

  // World point to screen pixels (bottom-left origin); z is the distance in front of the camera.
  Vector3 WorldToScreenPoint(Vector3 world) const;
  // Screen pixels to the world; z of the input is the distance in front of the camera.
  Vector3 ScreenToWorldPoint(Vector3 screen) const;
  // The same with viewport fractions (0..1 across the viewport) instead of pixels.
  Vector3 WorldToViewportPoint(Vector3 world) const;
  Vector3 ViewportToWorldPoint(Vector3 viewport) const;

  // The first camera, in creation order, that is active and enabled and tagged "MainCamera"; nullptr
  // when there is none.
  static Camera* main();
  // The active and enabled cameras in drawing order: by depth, then creation order.
  static std::vector<Camera*> allCameras();

 protected:
  bool WantsUpdate() const override { return false; }
};

}  // namespace engine
