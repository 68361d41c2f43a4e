/*
 * Tracks live canvases and derives the scale between canvas units and screen pixels. Constructor
 * and destructor keep the registry current, so its order is creation order. Scale and size are
 * recomputed on every call from the outermost canvas and the current screen, so a nested canvas's
 * own resolution and match settings have no effect.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Input.h"

namespace engine::ui {
namespace {
// Never freed: components may outlive static destruction at process exit.
std::vector<Canvas*>& Registry() {
  static auto* r = new std::vector<Canvas*>();
  return *r;
}
}  // namespace

Canvas::Canvas() { Registry().push_back(this); }
Canvas::~Canvas() { std::erase(Registry(), this); }

const std::vector<Canvas*>& Canvas::all() { return Registry(); }

bool Canvas::isRootCanvas() const { return &rootCanvas() == this; }

const Canvas& Canvas::rootCanvas() const {
  const Canvas* root = this;
  // Keeps overwriting root on the way up, so the outermost canvas wins, enabled or not.
  for (const Transform* t = transform().parent(); t; t = t->parent())
    if (const Canvas* c = t->gameObject().GetComponent<Canvas>()) root = c;
  return *root;
}

float Canvas::ScaleFactorFor(Vector2 screen, Vector2 reference, float match) {
  if (screen.x <= 0 || screen.y <= 0 || reference.x <= 0 || reference.y <= 0) return 1.0f;
  const float logW = std::log2(screen.x / reference.x);
  const float logH = std::log2(screen.y / reference.y);
  // Blending the logarithms makes doubling and halving cancel out. With width ratio 2, height
  // ratio 1 and match 0.5 the factor is 2^0.5, about 1.41, not the arithmetic mean 1.5.
  return std::exp2(Mathf::Lerp(logW, logH, match));
}

float Canvas::scaleFactor() const {
  const Canvas& root = rootCanvas();
  const float match = root.matchWidthOrHeight > 0 ? std::min(root.matchWidthOrHeight, 1.0f) : 0.0f;
  return ScaleFactorFor({static_cast<float>(Screen::width()), static_cast<float>(Screen::height())},
                        root.referenceResolution, match);
}

Vector2 Canvas::size() const {
  const float s = scaleFactor();
  return {static_cast<float>(Screen::width()) / s, static_cast<float>(Screen::height()) / s};
}

}  // namespace engine::ui
