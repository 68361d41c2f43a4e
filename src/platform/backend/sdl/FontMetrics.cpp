/*
 * Measures UI text by laying it out with SdlTextRenderer at scale 1, with no SDL renderer behind
 * it.
 */
#include "platform/backend/sdl/FontMetrics.h"

#include "platform/backend/sdl/SdlTextRenderer.h"

namespace engine {
namespace {
class SdlFontMetrics : public ui::TextMetrics {
 public:
  // Laying out never touches the renderer; only drawing does.
  SdlFontMetrics() : text_(nullptr) {}
  bool available() { return text_.available(); }
  ui::TextBlock Measure(const ui::Text& text, float width) override {
    const SdlTextRenderer::Layout& layout = text_.LayoutOf(text, width, 1.0f);
    return {layout.width, layout.height, layout.lines};
  }

 private:
  SdlTextRenderer text_;
};
}  // namespace

std::unique_ptr<ui::TextMetrics> OpenFontMetrics() {
  auto metrics = std::make_unique<SdlFontMetrics>();
  // Without a font there is nothing to measure with, so the caller gets null instead of an object
  // giving useless sizes.
  if (!metrics->available()) return nullptr;
  return metrics;
}

}  // namespace engine
