// A sprite of the asset bundle: an image with the placement data the renderer and the UI need.
#pragma once
#include <string>

#include "platform/core/Math.h"

namespace engine {

struct Sprite {
  // The longest side a sprite may have, in pixels: far above any art of the game, and low enough that
  // width times height stays a small count.
  static constexpr int kMaxSide = 16384;

  // Slice insets in pixels, measured from each edge; all zero for a sprite that is not 9-sliced.
  struct Border {
    float left = 0, bottom = 0, right = 0, top = 0;
    bool operator==(const Border&) const = default;
  };

  std::string name;
  int width = 0;  // pixels
  int height = 0;
  float pixelsPerUnit = 100.0f;
  Vector2 pivot{0.5f, 0.5f};  // normalised, (0, 0) the bottom-left corner
  Border border;
  // The encoded image, decoded by the renderer when first drawn: a PNG, or banded pixels
  // (BandedPixels.h) where the packer chose the form quickest to decode.
  std::string png;

  bool isSliced() const { return border.left > 0 || border.bottom > 0 || border.right > 0 || border.top > 0; }
};

}  // namespace engine
