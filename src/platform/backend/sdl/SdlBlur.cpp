#include "platform/backend/sdl/SdlBlur.h"

namespace engine {

SDL_Texture* SdlBlur::Target(int index, int w, int h) {
  if (levels_.size() <= static_cast<size_t>(index)) levels_.resize(static_cast<size_t>(index) + 1);
  Level& l = levels_[static_cast<size_t>(index)];
  if (l.texture && l.w == w && l.h == h) return l.texture;
  if (l.texture) SDL_DestroyTexture(l.texture);
  l = {SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h), w, h};
  if (l.texture) {
    SDL_SetTextureScaleMode(l.texture, SDL_ScaleModeLinear);
    SDL_SetTextureBlendMode(l.texture, SDL_BLENDMODE_NONE);
  }
  return l.texture;
}

bool SdlBlur::Begin(int w, int h) {
  if (w <= 0 || h <= 0 || !SDL_RenderTargetSupported(renderer_)) return false;
  SDL_Texture* target = Target(0, w, h);
  if (!target || SDL_SetRenderTarget(renderer_, target) != 0) return false;
  w_ = w;
  h_ = h;
  SDL_RenderSetViewport(renderer_, nullptr);
  SDL_RenderSetClipRect(renderer_, nullptr);
  return true;
}

void SdlBlur::End(const SDL_Rect& dst) {
  int w = w_, h = h_;
  int steps = 0;
  for (; steps < kSteps && w >= 4 && h >= 4; ++steps) {
    const int nw = (w + 1) / 2, nh = (h + 1) / 2;
    SDL_Texture* from = levels_[static_cast<size_t>(steps)].texture;
    SDL_Texture* to = Target(steps + 1, nw, nh);
    if (!to) break;
    SDL_SetRenderTarget(renderer_, to);
    SDL_RenderCopy(renderer_, from, nullptr, nullptr);
    w = nw;
    h = nh;
  }
  // Back up one level at a time: each enlargement by 2 keeps the bilinear steps invisible.
  for (int k = steps; k > 1; --k) {
    SDL_SetRenderTarget(renderer_, levels_[static_cast<size_t>(k - 1)].texture);
    SDL_RenderCopy(renderer_, levels_[static_cast<size_t>(k)].texture, nullptr, nullptr);
  }
  SDL_SetRenderTarget(renderer_, nullptr);
  SDL_RenderSetViewport(renderer_, nullptr);
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_RenderCopy(renderer_, levels_[static_cast<size_t>(steps > 0 ? 1 : 0)].texture, nullptr, &dst);
}

void SdlBlur::Release() {
  for (Level& l : levels_)
    if (l.texture) SDL_DestroyTexture(l.texture);
  levels_.clear();
}

}  // namespace engine
