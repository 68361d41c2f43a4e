// TextMetrics: the room a Text takes once laid out, measured with the font the window draws it in.
// Layout checks use it to find texts that spill out of their rect or run under a button; the window
// backend provides it (platform/backend/sdl/FontMetrics.h), headless runs have no fonts.
#pragma once
#include "platform/core/Math.h"
#include "platform/ui/Text.h"

namespace engine::ui {

// A laid-out text block, canvas units.
struct TextBlock {
  float width = 0, height = 0;
  int lines = 0;
};

class TextMetrics {
 public:
  virtual ~TextMetrics() = default;
  // The block text takes in a rect of that width (canvas units; lines break at it when text.wrap).
  virtual TextBlock Measure(const Text& text, float width) = 0;
};

// Where a block sits inside rect (bottom-left origin, y up) by the alignment, as the renderer puts it.
Rect PlaceBlock(const TextBlock& block, const Rect& rect, TextAnchor alignment);

}  // namespace engine::ui
