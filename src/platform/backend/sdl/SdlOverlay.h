// Draws the platform's surfaces over the frame (platform/services/Overlay.h): the banner strip at the
// bottom, then every open view full-screen: its background, title, lines and buttons.
#pragma once
#include <SDL.h>

#include <deque>

#include "platform/ui/Text.h"

namespace engine {

class SdlTextRenderer;

class SdlOverlay {
 public:
  SdlOverlay(SDL_Renderer* renderer, SdlTextRenderer& text) : renderer_(renderer), text_(text) {}
  // On the renderer's default target, after the game's frame.
  void Draw();

 private:
  void Fill(const SDL_FRect& r, Color c);
  void Label(const std::string& s, const SDL_FRect& r, int size, Color c, ui::TextAnchor anchor, bool bold = false);

  SDL_Renderer* renderer_;
  SdlTextRenderer& text_;
  // Texts reused frame to frame, one per label drawn.
  std::deque<ui::Text> labels_;
  size_t used_ = 0;
};

}  // namespace engine
