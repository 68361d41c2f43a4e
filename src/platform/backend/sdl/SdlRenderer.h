// Draws a frame of the engine with an SDL_Renderer: the screen cleared black (the bands outside a
// camera's viewport), each camera in depth order (its viewport cleared, the sprite renderers in
// DrawOrder(), blurred when the camera asks), then the UI canvases back to front.
//
// Sprites: (pixel size / pixelsPerUnit) world units around their pivot, through the object's whole
// transform (position, z rotation, lossy scale, and the mirror a y half turn gives), flipX/flipY about
// the pivot, tinted and faded by the renderer's colour. UI images: simple, nine-sliced (borders in
// canvas units = border pixels x 100 / pixelsPerUnit), filled (horizontal, vertical, radial), or a
// plain rectangle of their colour without a sprite. A sprite the bundle lacks draws nothing.
#pragma once
#include <SDL.h>

#include <vector>

#include "platform/backend/sdl/DrawStats.h"
#include "platform/backend/sdl/SdlBlur.h"
#include "platform/backend/sdl/SdlOverlay.h"
#include "platform/backend/sdl/SdlTextRenderer.h"
#include "platform/backend/sdl/SdlTextureCache.h"
#include "platform/core/Math.h"

namespace engine {

class Camera;
class SpriteRenderer;
namespace ui {
class Image;
struct UiElement;
}  // namespace ui

class SdlRenderer {
 public:
  explicit SdlRenderer(SDL_Renderer* renderer);

  void SetSpriteSource(SpriteSource source) { textures_.SetSource(std::move(source)); }
  // Draws the frame on the renderer's default target; the caller presents it.
  void Draw();
  // The renderer lost its textures (a device reset): everything is decoded again on next use.
  void InvalidateTextures();

  const DrawStats& lastFrame() const { return stats_; }
  SdlTextRenderer& text() { return text_; }
  SdlTextureCache& textures() { return textures_; }

  // 2D affine map: screen = (a*x + b*y + c, d*x + e*y + f).
  struct Affine {
    float a = 1, b = 0, c = 0, d = 0, e = 1, f = 0;
    SDL_FPoint operator()(float x, float y) const { return {a * x + b * y + c, d * x + e * y + f}; }
    Affine Then(const Affine& outer) const;  // outer after this
  };

 private:
  void DrawCamera(const Camera& camera, const std::vector<SpriteRenderer*>& sprites, int screenH);
  void DrawSprite(const SpriteRenderer& sprite, const Affine& worldToViewport, float viewW, float viewH);
  void DrawUi(int screenH);
  void DrawImage(const ui::Image& image, const ui::UiElement& e, const SDL_FRect& rect);
  void DrawRadial(SpriteTexture& t, const ui::Image& image, const SDL_FRect& rect, Color c);
  // A texture rectangle (level-0 pixels) onto the parallelogram with these corners (screen pixels).
  void DrawQuad(SpriteTexture& t, SDL_Rect src, SDL_FPoint topLeft, SDL_FPoint topRight, SDL_FPoint bottomLeft,
                Color c);
  void Blit(SpriteTexture& t, SDL_Rect src, const SDL_FRect& dst, Color c);
  // A plain copy without tint or blending, for painting sized copies.
  void Paint(SpriteTexture& t, SDL_Rect src, const SDL_FRect& dst, bool mirrored = false, double angle = 0);
  // Copies a sized copy 1:1 to (x, y) with the tint.
  void CopySized(SDL_Texture* sized, const SpriteTexture& t, int x, int y, int w, int h, SDL_Color c, bool opaque);

  SDL_Renderer* renderer_;
  SdlTextureCache textures_;
  SdlTextRenderer text_;
  SdlBlur blur_;
  SdlOverlay overlay_;
  DrawStats stats_;
};

}  // namespace engine
