/*
 * Blurs a picture through a chain of cached render-target textures. Begin redirects drawing into
 * level 0 and stores its size; the caller then draws, and End shrinks, softens and enlarges that
 * picture before copying it to the screen. End relies on a Begin that returned true, since it
 * reads the stored size and level 0. The textures outlive the frame and must be released before
 * the renderer is destroyed.
 */
#include "platform/backend/sdl/SdlBlur.h"

namespace engine {

SDL_Texture* SdlBlur::Target(int index, int w, int h) {
  if (levels_.size() <= static_cast<size_t>(index)) levels_.resize(static_cast<size_t>(index) + 1);
  Level& l = levels_[static_cast<size_t>(index)];
  if (l.texture && l.w == w && l.h == h) return l.texture;
  if (l.texture) SDL_DestroyTexture(l.texture);
  // A failed creation stores null with the size, so the next call tries again instead of matching
  // the cached entry.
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
    // Rounding up keeps odd sizes covered: 540x960 goes to 270x480, 135x240, then 68x120. A side
    // below 4 ends the halving early.
    const int nw = (w + 1) / 2, nh = (h + 1) / 2;
    SDL_Texture* from = levels_[static_cast<size_t>(steps)].texture;
    SDL_Texture* to = Target(steps + 1, nw, nh);
    if (!to) break;
    SDL_SetRenderTarget(renderer_, to);
    SDL_RenderCopy(renderer_, from, nullptr, nullptr);
    w = nw;
    h = nh;
  }
  // A 3x3 box at the smallest level, as three shifted copies each way averaged by blending (the k-th
  // copy at 1/k opacity): without it the 2x2 boxes of the halvings show as a faint grid of squares.
  if (steps > 0) {
    SDL_Texture* small = levels_[static_cast<size_t>(steps)].texture;
    SDL_Texture* scratch = Target(kSteps + 1, w, h);
    if (scratch) {
      auto spread = [&](SDL_Texture* from, SDL_Texture* to, int dx, int dy) {
        SDL_SetRenderTarget(renderer_, to);
        const SDL_Rect offsets[3] = {{0, 0, w, h}, {-dx, -dy, w, h}, {dx, dy, w, h}};
        const Uint8 alpha[3] = {255, 128, 85};
        // The weights come out equal: a, then (a+b)/2, then 2/3 of that plus c/3. Border texels
        // that a shifted copy misses keep the average of the copies that reached them.
        for (int i = 0; i < 3; ++i) {
          SDL_SetTextureBlendMode(from, i == 0 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
          SDL_SetTextureAlphaMod(from, alpha[i]);
          SDL_RenderCopy(renderer_, from, nullptr, &offsets[i]);
        }
        SDL_SetTextureBlendMode(from, SDL_BLENDMODE_NONE);
        SDL_SetTextureAlphaMod(from, 255);
      };
      spread(small, scratch, 1, 0);
      spread(scratch, small, 0, 1);
    }
  }
  // Back up one level at a time: each enlargement by 2 keeps the bilinear steps invisible.
  for (int k = steps; k > 1; --k) {
    SDL_SetRenderTarget(renderer_, levels_[static_cast<size_t>(k - 1)].texture);
    SDL_RenderCopy(renderer_, levels_[static_cast<size_t>(k)].texture, nullptr, nullptr);
  }
  SDL_SetRenderTarget(renderer_, nullptr);
  SDL_RenderSetViewport(renderer_, nullptr);
  SDL_RenderSetClipRect(renderer_, nullptr);
  // Level 1 is enlarged straight into dst; with no halvings done, level 0 is copied unblurred.
  SDL_RenderCopy(renderer_, levels_[static_cast<size_t>(steps > 0 ? 1 : 0)].texture, nullptr, &dst);
}

void SdlBlur::Release() {
  for (Level& l : levels_)
    if (l.texture) SDL_DestroyTexture(l.texture);
  levels_.clear();
}

}  // namespace engine
