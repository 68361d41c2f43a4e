#include "platform/ui/TextMetrics.h"

namespace engine::ui {

Rect PlaceBlock(const TextBlock& block, const Rect& rect, TextAnchor alignment) {
  const int column = static_cast<int>(alignment) % 3, row = static_cast<int>(alignment) / 3;
  const float x = rect.x + (column == 0 ? 0 : (column == 1 ? (rect.width - block.width) / 2 : rect.width - block.width));
  // Row 0 is the upper row: the block hangs from the rect's top edge.
  const float y = rect.y + (row == 2 ? 0 : (row == 1 ? (rect.height - block.height) / 2 : rect.height - block.height));
  return {x, y, block.width, block.height};
}

}  // namespace engine::ui
