/*
 * Paints the overlay as filled rectangles with labels on top, in pixels of the whole drawable.
 * Draw rewinds the label pool, and each Label call takes the next Text from it, overwrites its
 * settings and hands it to the text renderer. Later views paint over earlier ones.
 */
#include "platform/backend/sdl/SdlOverlay.h"

#include <algorithm>

#include "platform/backend/sdl/SdlTextRenderer.h"
#include "platform/core/Input.h"
#include "platform/services/Overlay.h"

namespace engine {
namespace {
// Adding 0.5 rounds to nearest, so 0.5 gives 128; the clamp keeps the cast within a byte.
Uint8 Byte(float v) { return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }
float Scale() { return Overlay::UnitScale(); }
}  // namespace

void SdlOverlay::Fill(const SDL_FRect& r, Color c) {
  SDL_SetRenderDrawBlendMode(renderer_, c.a < 1 ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a));
  SDL_RenderFillRectF(renderer_, &r);
}

void SdlOverlay::Label(const std::string& s, const SDL_FRect& r, int size, Color c, ui::TextAnchor anchor, bool bold) {
  // The pool grows only when this frame has used up its texts. A reused Text still holds its
  // previous label's values, so a property that varies between labels must be set here each time.
  if (used_ == labels_.size()) labels_.emplace_back();
  ui::Text& t = labels_[used_++];
  t.SetText(s);
  t.fontSize = size;
  t.fontStyle = bold ? ui::FontStyle::Bold : ui::FontStyle::Normal;
  t.alignment = anchor;
  t.richText = false;
  t.SetColor(c);
  text_.Draw(t, r, Scale(), Color::white(), 1.0f);
}

void SdlOverlay::Draw() {
  used_ = 0;
  const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
  const float k = Scale();
  SDL_RenderSetViewport(renderer_, nullptr);
  if (const std::string& banner = Overlay::banner(); !banner.empty()) {
    const SDL_FRect strip{0, h * (1 - Overlay::kBannerHeight), w, h * Overlay::kBannerHeight};
    Fill(strip, {0.96f, 0.96f, 0.92f, 1});
    Fill({0, strip.y, w, 3 * k}, {0.3f, 0.3f, 0.3f, 1});
    Label(banner, {strip.x + 24 * k, strip.y, strip.w - 48 * k, strip.h}, 44, {0.15f, 0.15f, 0.2f, 1},
          ui::TextAnchor::MiddleCenter, true);
  }
  for (const auto& view : Overlay::Views()) {
    Fill({0, 0, w, h}, view->background);
    Fill({0, 0, w, 220 * k}, {0, 0, 0, 0.35f});
    const Rect title = Overlay::TitleArea(*view);
    Label(view->title, {title.x, title.y, title.width, title.height}, Overlay::kTitleTextSize, view->accent,
          ui::TextAnchor::MiddleLeft, true);
    // Layout constants are multiplied by the unit scale: line n, counted from 0, starts at 300 +
    // 100n units, and its 90-unit box leaves a gap of 10. The button rectangles below already come
    // in pixels, so they are not scaled again.
    float y = 300 * k;
    for (const std::string& line : view->lines) {
      Label(line, {80 * k, y, w - 160 * k, 90 * k}, 46, Color::white(), ui::TextAnchor::MiddleLeft);
      y += 100 * k;
    }
    for (const auto& b : view->buttons) {
      const Rect p = Overlay::PixelArea(b.area);
      const SDL_FRect r{p.x, p.y, p.width, p.height};
      Fill(r, b.enabled ? view->accent : Color{0.4f, 0.4f, 0.4f, 1});
      Label(b.label, r, 44, b.enabled ? Color{0.08f, 0.08f, 0.1f, 1} : Color{0.75f, 0.75f, 0.75f, 1},
            ui::TextAnchor::MiddleCenter, true);
    }
  }
  // Trims the pool after a busy frame but keeps up to 16 spare texts: with 5 labels drawn, at most
  // 21 remain. The min stops resize from adding any.
  labels_.resize(std::min(labels_.size(), used_ + 16));
}

}  // namespace engine
