#include "platform/backend/sdl/SdlTextureCache.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace engine {
namespace {
// Frames between two look-ups of a name the source did not have.
constexpr long long kRetryFrames = 30;
// Levels stop before they get this small: tiny sprites gain nothing from them.
constexpr int kSmallestLevel = 8;
// Sized copies per sprite, and frames a copy may go undrawn before it is dropped.
constexpr size_t kSizedPerSprite = 6;
constexpr long long kSizedKeepFrames = 240;
constexpr int kLargestSized = 4096;

using Pixels = std::vector<uint32_t>;  // ARGB8888, rows top to bottom

// A half-size level by a 2x2 box filter weighted by alpha, so transparent texels (whose colour is
// arbitrary, often black) do not darken the edges. Odd sizes repeat the last row or column.
Pixels HalfSize(const Pixels& src, int w, int h, int& outW, int& outH) {
  outW = (w + 1) / 2;
  outH = (h + 1) / 2;
  Pixels out(static_cast<size_t>(outW) * static_cast<size_t>(outH));
  for (int y = 0; y < outH; ++y) {
    const int y0 = 2 * y, y1 = std::min(2 * y + 1, h - 1);
    for (int x = 0; x < outW; ++x) {
      const int x0 = 2 * x, x1 = std::min(2 * x + 1, w - 1);
      const uint32_t p[4] = {src[static_cast<size_t>(y0 * w + x0)], src[static_cast<size_t>(y0 * w + x1)],
                             src[static_cast<size_t>(y1 * w + x0)], src[static_cast<size_t>(y1 * w + x1)]};
      uint32_t a = 0, r = 0, g = 0, b = 0;
      for (uint32_t q : p) {
        const uint32_t qa = q >> 24;
        a += qa;
        r += ((q >> 16) & 0xff) * qa;
        g += ((q >> 8) & 0xff) * qa;
        b += (q & 0xff) * qa;
      }
      uint32_t v;
      if (a > 0) {
        v = ((a + 2) / 4) << 24 | ((r + a / 2) / a) << 16 | ((g + a / 2) / a) << 8 | ((b + a / 2) / a);
      } else {
        // Invisible, but a filter may still read its colour: keep the bled one.
        uint32_t rr = 0, gg = 0, bb = 0;
        for (uint32_t q : p) {
          rr += (q >> 16) & 0xff;
          gg += (q >> 8) & 0xff;
          bb += q & 0xff;
        }
        v = (rr / 4) << 16 | (gg / 4) << 8 | (bb / 4);
      }
      out[static_cast<size_t>(y * outW + x)] = v;
    }
  }
  return out;
}

// Transparent pixels take the colour of their visible neighbours (their alpha stays 0): a filter that
// reads across an edge then blends toward the edge's colour instead of toward black.
void BleedEdges(Pixels& px, int w, int h) {
  const Pixels src = px;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      if (src[static_cast<size_t>(y * w + x)] >> 24) continue;
      uint32_t r = 0, g = 0, b = 0, n = 0;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          const int nx = x + dx, ny = y + dy;
          if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
          const uint32_t q = src[static_cast<size_t>(ny * w + nx)];
          if (!(q >> 24)) continue;
          r += (q >> 16) & 0xff;
          g += (q >> 8) & 0xff;
          b += q & 0xff;
          ++n;
        }
      if (n) px[static_cast<size_t>(y * w + x)] = (r / n) << 16 | (g / n) << 8 | (b / n);
    }
}

SDL_Texture* Upload(SDL_Renderer* renderer, const Pixels& pixels, int w, int h) {
  SDL_Texture* t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
  if (!t) return nullptr;
  SDL_UpdateTexture(t, nullptr, pixels.data(), w * 4);
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
  return t;
}
}  // namespace

int SpriteTexture::LevelFor(float scale) const {
  if (levels.size() <= 1 || !(scale > 0)) return 0;
  // A little magnification of a smaller level looks better than minifying the larger one by almost 2.
  const int k = static_cast<int>(std::floor(std::log2(1.0f / scale) + 0.2f));
  return std::clamp(k, 0, static_cast<int>(levels.size()) - 1);
}

SDL_Point SpriteTexture::LevelSize(int level) const {
  int w = width, h = height;
  for (int i = 0; i < level; ++i) {
    w = (w + 1) / 2;
    h = (h + 1) / 2;
  }
  return {w, h};
}

SDL_Rect SpriteTexture::ScaledRect(SDL_Rect r, int level) const {
  if (level == 0) return r;
  const SDL_Point size = LevelSize(level);
  const float sx = static_cast<float>(size.x) / static_cast<float>(width);
  const float sy = static_cast<float>(size.y) / static_cast<float>(height);
  const int x0 = static_cast<int>(std::lround(static_cast<float>(r.x) * sx));
  const int y0 = static_cast<int>(std::lround(static_cast<float>(r.y) * sy));
  const int x1 = static_cast<int>(std::lround(static_cast<float>(r.x + r.w) * sx));
  const int y1 = static_cast<int>(std::lround(static_cast<float>(r.y + r.h) * sy));
  return {x0, y0, std::max(1, x1 - x0), std::max(1, y1 - y0)};
}

void SdlTextureCache::SetSource(SpriteSource source) {
  Clear();
  source_ = std::move(source);
}

void SdlTextureCache::Clear() {
  for (auto& [name, t] : textures_) {
    for (SDL_Texture* level : t->levels) SDL_DestroyTexture(level);
    for (SDL_Texture* level : t->mirrored)
      if (level) SDL_DestroyTexture(level);
    for (auto& c : t->sized)
      if (c.texture) SDL_DestroyTexture(c.texture);
  }
  textures_.clear();
  misses_.clear();
}

SpriteTexture* SdlTextureCache::Find(const std::string& name) {
  if (auto it = textures_.find(name); it != textures_.end()) return it->second.get();
  Miss& miss = misses_[name];
  if (miss.frame != 0 && frame_ - miss.frame < kRetryFrames) return nullptr;
  miss.frame = frame_ == 0 ? 1 : frame_;
  std::shared_ptr<const Sprite> sprite = source_ ? source_(name) : nullptr;
  std::unique_ptr<SpriteTexture> texture = sprite ? Decode(sprite) : nullptr;
  if (!texture) {
    if (!miss.logged)
      std::fprintf(stderr, "zorblast: the sprite '%s' is %s; it draws as nothing\n", name.c_str(),
                   sprite ? "not a readable PNG" : "not in the asset bundle");
    miss.logged = true;
    return nullptr;
  }
  misses_.erase(name);
  return textures_.emplace(name, std::move(texture)).first->second.get();
}

std::unique_ptr<SpriteTexture> SdlTextureCache::Decode(std::shared_ptr<const Sprite> sprite) {
  SDL_RWops* rw = SDL_RWFromConstMem(sprite->png.data(), static_cast<int>(sprite->png.size()));
  SDL_Surface* loaded = rw ? IMG_Load_RW(rw, 1) : nullptr;
  if (!loaded) return nullptr;
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(loaded);
  if (!argb) return nullptr;

  auto t = std::make_unique<SpriteTexture>();
  t->sprite = std::move(sprite);
  t->width = argb->w;
  t->height = argb->h;
  Pixels pixels(static_cast<size_t>(argb->w) * static_cast<size_t>(argb->h));
  SDL_LockSurface(argb);
  for (int y = 0; y < argb->h; ++y)
    std::memcpy(pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(argb->w),
                static_cast<const uint8_t*>(argb->pixels) + static_cast<size_t>(y) * static_cast<size_t>(argb->pitch),
                static_cast<size_t>(argb->w) * 4);
  SDL_UnlockSurface(argb);
  SDL_FreeSurface(argb);

  t->opaque = std::all_of(pixels.begin(), pixels.end(), [](uint32_t p) { return (p >> 24) == 0xff; });
  const uint32_t first = pixels.empty() ? 0 : pixels.front();
  t->uniform = std::all_of(pixels.begin(), pixels.end(), [first](uint32_t p) { return p == first; });
  t->colour = {static_cast<Uint8>(first >> 16), static_cast<Uint8>(first >> 8), static_cast<Uint8>(first),
               static_cast<Uint8>(first >> 24)};
  if (!t->opaque && !t->uniform) BleedEdges(pixels, t->width, t->height);
  int w = t->width, h = t->height;
  for (;;) {
    SDL_Texture* level = Upload(renderer_, pixels, w, h);
    if (!level) break;
    t->levels.push_back(level);
    if (w < 2 * kSmallestLevel || h < 2 * kSmallestLevel) break;
    int nw = 0, nh = 0;
    pixels = HalfSize(pixels, w, h, nw, nh);
    w = nw;
    h = nh;
  }
  if (t->levels.empty()) return nullptr;
  return t;
}

namespace {
// Runs paint with a fresh w x h transparent target current, then puts back the caller's target,
// viewport and clip.
SDL_Texture* PaintTarget(SDL_Renderer* r, int w, int h, const std::function<void()>& paint) {
  SDL_Texture* out = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
  if (!out) return nullptr;
  SDL_Texture* target = SDL_GetRenderTarget(r);
  SDL_Rect viewport, clip;
  SDL_RenderGetViewport(r, &viewport);
  const bool clipped = SDL_RenderIsClipEnabled(r);
  SDL_RenderGetClipRect(r, &clip);
  SDL_SetRenderTarget(r, out);
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(r, 0, 0, 0, 0);
  SDL_RenderClear(r);
  paint();
  SDL_SetRenderTarget(r, target);
  SDL_RenderSetViewport(r, &viewport);
  SDL_RenderSetClipRect(r, clipped ? &clip : nullptr);
  SDL_SetTextureBlendMode(out, SDL_BLENDMODE_BLEND);
  return out;
}
}  // namespace

SDL_Texture* SdlTextureCache::Mirrored(SpriteTexture& t, int level) {
  const size_t k = static_cast<size_t>(level);
  if (k >= t.levels.size()) return nullptr;
  if (t.mirrored.size() < t.levels.size()) t.mirrored.resize(t.levels.size(), nullptr);
  if (t.mirrored[k]) return t.mirrored[k];
  if (!SDL_RenderTargetSupported(renderer_)) return nullptr;
  const SDL_Point size = t.LevelSize(level);
  SDL_Texture* src = t.levels[k];
  t.mirrored[k] = PaintTarget(renderer_, size.x, size.y, [&] {
    SDL_SetTextureBlendMode(src, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(src, 255, 255, 255);
    SDL_SetTextureAlphaMod(src, 255);
    SDL_RenderCopyEx(renderer_, src, nullptr, nullptr, 0, nullptr, SDL_FLIP_HORIZONTAL);
  });
  if (t.mirrored[k]) SDL_SetTextureScaleMode(t.mirrored[k], SDL_ScaleModeLinear);
  return t.mirrored[k];
}

SDL_Texture* SdlTextureCache::Sized(SpriteTexture& t, int w, int h, long long variant,
                                    const std::function<void()>& paint) {
  if (w <= 0 || h <= 0 || w > kLargestSized || h > kLargestSized || !SDL_RenderTargetSupported(renderer_))
    return nullptr;
  SpriteTexture::SizedCopy* hit = nullptr;
  for (auto& c : t.sized)
    if (c.w == w && c.h == h && c.variant == variant) hit = &c;
  if (!hit) {
    if (t.sized.size() >= kSizedPerSprite) {
      auto oldest = std::min_element(t.sized.begin(), t.sized.end(),
                                     [](const auto& a, const auto& b) { return a.lastAsked < b.lastAsked; });
      if (oldest->texture) SDL_DestroyTexture(oldest->texture);
      t.sized.erase(oldest);
    }
    t.sized.push_back({w, h, variant, nullptr, frame_});
    return nullptr;
  }
  const bool steady = hit->lastAsked >= frame_ - 1;
  hit->lastAsked = frame_;
  if (!hit->texture && steady) hit->texture = PaintTarget(renderer_, w, h, paint);
  return hit->texture;
}

void SdlTextureCache::BeginFrame() {
  ++frame_;
  if (frame_ % 60 != 0) return;
  for (auto& [name, t] : textures_)
    std::erase_if(t->sized, [&](const SpriteTexture::SizedCopy& c) {
      if (frame_ - c.lastAsked <= kSizedKeepFrames) return false;
      if (c.texture) SDL_DestroyTexture(c.texture);
      return true;
    });
}

}  // namespace engine
