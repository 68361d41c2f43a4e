/*
 * Converts points between world space, viewport fractions and screen pixels for orthographic
 * cameras, and keeps a process-wide list of the cameras that exist. The screen conversions go
 * through the viewport ones, and these take their width from the pixel rectangle's aspect, so a
 * changed screen size or rect shows in the next call. Construction and destruction maintain the
 * list; main() and allCameras() filter it afresh per call.
 */
#include "platform/media/Camera.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Input.h"

namespace engine {
namespace {
// Creation order. Never freed: components may outlive static destruction at process exit.
std::vector<Camera*>& Registry() {
  static auto* r = new std::vector<Camera*>();
  return *r;
}
}  // namespace

Camera::Camera() { Registry().push_back(this); }
Camera::~Camera() { std::erase(Registry(), this); }

Rect Camera::pixelRect() const {
  const float x0 = Mathf::Clamp01(rect.x), y0 = Mathf::Clamp01(rect.y);
  // The far edges are clamped, not the width, so a rect hanging off the screen keeps just its
  // visible part: x -0.25 with width 1 gives edges 0 and 0.75, which is 600 pixels of an 800 pixel
  // screen.
  const float x1 = Mathf::Clamp01(rect.x + rect.width), y1 = Mathf::Clamp01(rect.y + rect.height);
  const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
  return {x0 * w, y0 * h, std::max(0.0f, x1 - x0) * w, std::max(0.0f, y1 - y0) * h};
}

float Camera::aspect() const {
  const Rect p = pixelRect();
  // An empty viewport counts as square, which avoids a division by zero here.
  return p.height > 0 ? p.width / p.height : 1.0f;
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
  const Transform& t = transform();
  // Undoes position, then rotation; the transform's scale plays no part, in either direction.
  const Vector3 local = t.rotation().Inverse() * (world - t.position());
  const float halfH = orthographicSize, halfW = orthographicSize * aspect();
  return {halfW > 0 ? local.x / (2 * halfW) + 0.5f : 0.5f, halfH > 0 ? local.y / (2 * halfH) + 0.5f : 0.5f,
          local.z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 viewport) const {
  const Transform& t = transform();
  const float halfH = orthographicSize, halfW = orthographicSize * aspect();
  const Vector3 local{(viewport.x - 0.5f) * 2 * halfW, (viewport.y - 0.5f) * 2 * halfH, viewport.z};
  return t.position() + t.rotation() * local;
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
  const Vector3 v = WorldToViewportPoint(world);
  const Rect p = pixelRect();
  return {p.x + v.x * p.width, p.y + v.y * p.height, v.z};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
  const Rect p = pixelRect();
  const Vector3 v{p.width > 0 ? (screen.x - p.x) / p.width : 0.5f, p.height > 0 ? (screen.y - p.y) / p.height : 0.5f,
                  screen.z};
  return ViewportToWorldPoint(v);
}

Camera* Camera::main() {
  for (Camera* c : Registry())
    if (c->isActiveAndEnabled() && c->gameObject().CompareTag("MainCamera")) return c;
  return nullptr;
}

std::vector<Camera*> Camera::allCameras() {
  std::vector<Camera*> out;
  for (Camera* c : Registry())
    if (c->isActiveAndEnabled()) out.push_back(c);
  std::stable_sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
  return out;
}

}  // namespace engine
