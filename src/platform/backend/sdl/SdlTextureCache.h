// Bundle sprites as renderer textures, decoded (SDL_image) on first use with a chain of half-size
// levels, so that a sprite drawn at half size or less reads a level near 1:1: sharper than letting the
// sampler skip texels, and far cheaper for the software renderer than minifying every frame.
#pragma once
#include <SDL.h>

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/backend/sdl/SpriteSource.h"
#include "platform/media/Sprite.h"

namespace engine {

struct SpriteTexture {
  std::shared_ptr<const Sprite> sprite;
  std::vector<SDL_Texture*> levels;  // [0] full size, [k] 1/2^k of it (sizes rounded up)
  std::vector<SDL_Texture*> mirrored;  // the levels flipped left to right, made on first use (null until then)
  int width = 0;                     // level 0, pixels
  int height = 0;
  bool opaque = false;  // every pixel fully opaque: may be copied without blending
  // Every pixel the same (a plain square to tint, as full-screen dims are): drawn as a filled rectangle.
  bool uniform = false;
  SDL_Color colour{255, 255, 255, 255};

  // Pictures of this sprite drawn once at a size it keeps being drawn at (see SdlTextureCache::Sized).
  struct SizedCopy {
    int w = 0, h = 0;
    long long variant = 0;
    SDL_Texture* texture = nullptr;  // null while only asked for once
    long long lastAsked = 0;
  };
  std::vector<SizedCopy> sized;

  // The level to read for a draw at `scale` screen pixels per level-0 pixel.
  int LevelFor(float scale) const;
  // A level-0 pixel rectangle in the coordinates of level k.
  SDL_Rect ScaledRect(SDL_Rect r, int level) const;
  // Level k's size.
  SDL_Point LevelSize(int level) const;
};

class SdlTextureCache {
 public:
  explicit SdlTextureCache(SDL_Renderer* renderer) : renderer_(renderer) {}
  ~SdlTextureCache() { Clear(); }
  SdlTextureCache(const SdlTextureCache&) = delete;
  SdlTextureCache& operator=(const SdlTextureCache&) = delete;

  void SetSource(SpriteSource source);
  // The textures of a sprite; nullptr when the source lacks it or its PNG does not decode (each name is
  // logged once). A missing name is asked for again now and then: the bundle may arrive later.
  SpriteTexture* Find(const std::string& name);
  // Level k of t flipped left to right: a mirrored sprite (every enemy on the right) then copies like
  // any other instead of taking the software renderer's slow rotate-and-flip path. Null when the
  // renderer has no render targets.
  SDL_Texture* Mirrored(SpriteTexture& t, int level);
  // A w x h picture of t that paint draws once into the current target (cleared to transparent; paint
  // copies without blending), kept while t is drawn at that size: the software renderer then copies it
  // 1:1, several times faster than stretching or turning the sprite every frame. variant tells apart
  // the ways of drawing t at one size (mirrored, nine-sliced, turned). Null the first frame a size is
  // asked for: a size that changes every frame (a growing effect) is never worth a copy.
  SDL_Texture* Sized(SpriteTexture& t, int w, int h, long long variant, const std::function<void()>& paint);
  // Starts a frame: the clock of the retries of missing names and of dropping unused sized copies.
  void BeginFrame();
  // Drops every texture (a lost device, a new source).
  void Clear();
  size_t size() const { return textures_.size(); }

 private:
  std::unique_ptr<SpriteTexture> Decode(std::shared_ptr<const Sprite> sprite);

  SDL_Renderer* renderer_;
  SpriteSource source_;
  std::unordered_map<std::string, std::unique_ptr<SpriteTexture>> textures_;
  struct Miss {
    long long frame = 0;
    bool logged = false;
  };
  std::unordered_map<std::string, Miss> misses_;
  long long frame_ = 0;
};

}  // namespace engine
