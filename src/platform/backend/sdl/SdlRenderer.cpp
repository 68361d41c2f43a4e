/*
 * Turns one frame's sprites and UI elements into SDL calls. Draw clears the screen, runs
 * DrawCamera for each camera and then DrawUi, and both reduce textured pictures to a source
 * rectangle with three screen corners for DrawQuad, which picks the cheapest way to put it there.
 * Radial fills and plain rectangles go to SDL directly. Pictures that keep their size or angle
 * come from copies held by textures_: Paint fills such a copy untinted, CopySized tints it on its
 * way to the screen. Viewport, draw colour and texture modulation are state that SDL keeps between
 * calls, so a drawing path sets what it needs before it copies. BeginFrame on the textures comes
 * before the drawing, EndFrame on the text after it.
 */
#include "platform/backend/sdl/SdlRenderer.h"

#include <array>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Input.h"
#include "platform/core/Transform.h"
#include "platform/media/Camera.h"
#include "platform/media/SpriteRenderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiDrawList.h"

namespace engine {
namespace {

Uint8 Byte(float v) { return static_cast<Uint8>(std::lround(Mathf::Clamp01(v) * 255.0f)); }
SDL_FPoint Sub(SDL_FPoint a, SDL_FPoint b) { return {a.x - b.x, a.y - b.y}; }
SDL_FPoint Add(SDL_FPoint a, SDL_FPoint b) { return {a.x + b.x, a.y + b.y}; }
float Length(SDL_FPoint v) { return std::sqrt(v.x * v.x + v.y * v.y); }

// One axis of a nine-slice: the low border, the stretched middle, the high border. Borders that do not
// fit the destination shrink in proportion, as they do in the UI system this follows.
struct Span {
  float d0, d1;  // destination
  int s0, s1;    // source pixels
};
// Source borders keep their pixel size when the drawn ones shrink. With length 60 and borders of
// 40 and 40, k is 0.75, both become 30 and the middle span runs from 30 to 30, which callers skip
// as empty. The test for a sum above 0 keeps a negative length from dividing by zero.
std::array<Span, 3> Spans(float d0, float length, float lo, float hi, int sourceLength, int sourceLo, int sourceHi) {
  if (lo + hi > length && lo + hi > 0) {
    const float k = length / (lo + hi);
    lo *= k;
    hi *= k;
  }
  return {{{d0, d0 + lo, 0, sourceLo},
           {d0 + lo, d0 + length - hi, sourceLo, sourceLength - sourceHi},
           {d0 + length - hi, d0 + length, sourceLength - sourceHi, sourceLength}}};
}

// Rectangles are built by rounding both edges with this and subtracting, not by rounding a width,
// so neighbours that share an edge meet without a gap.
int Px(float v) { return static_cast<int>(std::lround(v)); }

}  // namespace

// The product is written out so that this map acts first and o second. Scaling by 2 and then
// shifting by 5 gives a = 2, c = 5, so x = 3 lands on 11; the other order would give 16.
SdlRenderer::Affine SdlRenderer::Affine::Then(const Affine& o) const {
  return {o.a * a + o.b * d, o.a * b + o.b * e, o.a * c + o.b * f + o.c,
          o.d * a + o.e * d, o.d * b + o.e * e, o.d * c + o.e * f + o.f};
}

// Members are built in the order the class declares them, and overlay_ receives text_, so text_
// must stay declared before overlay_.
SdlRenderer::SdlRenderer(SDL_Renderer* renderer)
    : renderer_(renderer), textures_(renderer), text_(renderer), blur_(renderer), overlay_(renderer, text_) {}

void SdlRenderer::InvalidateTextures() {
  textures_.Clear();
  blur_.Release();
}

void SdlRenderer::Draw() {
  // The counters start from zero here, so lastFrame() tells about the latest Draw alone.
  stats_ = {};
  textures_.BeginFrame();
  const int screenH = Screen::height();
  SDL_SetRenderTarget(renderer_, nullptr);
  SDL_RenderSetViewport(renderer_, nullptr);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  // The order is worked out once per frame and shared by the cameras; later entries land on top of
  // earlier ones.
  const std::vector<SpriteRenderer*> sprites = SpriteRenderer::DrawOrder();
  for (const Camera* camera : Camera::allCameras()) DrawCamera(*camera, sprites, screenH);
  // UI rectangles are in pixels of the whole screen, so no camera's viewport may still offset or
  // clip them.
  SDL_RenderSetViewport(renderer_, nullptr);
  DrawUi(screenH);
  // The platform's own surfaces (banner, advertisements, the games service's screens) over the game.
  overlay_.Draw();
  // This ages the text caches, so it has to follow the last drawing of the frame; overlay_ was
  // given text_ as well.
  text_.EndFrame();
}

void SdlRenderer::DrawCamera(const Camera& camera, const std::vector<SpriteRenderer*>& sprites, int screenH) {
  const Rect p = camera.pixelRect();
  // The camera's rect counts y from the bottom of the screen, SDL from the top. On a screen 600
  // high, y = 100 with height 200 gives a top edge of 300.
  const SDL_Rect viewport{Px(p.x), Px(static_cast<float>(screenH) - p.y - p.height), Px(p.width), Px(p.height)};
  if (viewport.w <= 0 || viewport.h <= 0) return;
  // Begin is asked only if the camera wants blur. When it returns false the camera is drawn
  // straight to the screen, unblurred. When it succeeds no screen viewport is set here, and End
  // receives the screen rectangle instead.
  const bool blur = camera.blur && blur_.Begin(viewport.w, viewport.h);
  if (!blur) SDL_RenderSetViewport(renderer_, &viewport);
  if (camera.clearFlags == Camera::ClearFlags::SolidColor) {
    const Color bg = camera.backgroundColor;
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, Byte(bg.r), Byte(bg.g), Byte(bg.b), 255);
    // A filled rectangle is used because SDL_RenderClear ignores the viewport and would wipe what
    // other cameras drew. Its origin is 0, 0 since coordinates are relative to the viewport.
    const SDL_Rect all{0, 0, viewport.w, viewport.h};
    SDL_RenderFillRect(renderer_, &all);
  }
  // World to viewport pixels (top-left origin) from three points of the camera's own mapping.
  const float vw = static_cast<float>(viewport.w), vh = static_cast<float>(viewport.h);
  // The images of the origin and of one unit along x and y fix the whole affine map. In a viewport
  // 800 by 600, an origin at 0.5, 0.5 and unit points at 0.6 give 80 pixels per unit across from
  // 400, and -60 per unit down from 300. World (2, 1) then lands on (560, 240). The y terms are
  // negated because viewport points count upwards.
  const Vector3 o = camera.WorldToViewportPoint({0, 0, 0});
  const Vector3 x = camera.WorldToViewportPoint({1, 0, 0});
  const Vector3 y = camera.WorldToViewportPoint({0, 1, 0});
  const Affine toViewport{(x.x - o.x) * vw, (y.x - o.x) * vw, o.x * vw,
                          -(x.y - o.y) * vh, -(y.y - o.y) * vh, (1 - o.y) * vh};
  for (const SpriteRenderer* s : sprites) DrawSprite(*s, toViewport, vw, vh);
  if (blur) {
    blur_.End(viewport);
    ++stats_.blurred;
  }
  SDL_RenderSetViewport(renderer_, nullptr);
}

void SdlRenderer::DrawSprite(const SpriteRenderer& sr, const Affine& toViewport, float vw, float vh) {
  SpriteTexture* t = textures_.Find(sr.sprite());
  if (!t) return;
  const Sprite& sprite = *t->sprite;
  // Sizes and borders are divided by this, so a missing or negative value falls back to 100.
  const float ppu = sprite.pixelsPerUnit > 0 ? sprite.pixelsPerUnit : 100.0f;

  // Local (sprite units) to world, then to viewport pixels.
  const Transform& tr = sr.transform();
  const Vector3 wo = tr.TransformPoint({0, 0, 0});
  const Vector3 wx = tr.TransformPoint({1, 0, 0});
  const Vector3 wy = tr.TransformPoint({0, 1, 0});
  // Negating a column of the matrix mirrors about the local origin, and that is the pivot, because
  // the corners below are laid out around it.
  const float fx = sr.flipX ? -1.0f : 1.0f, fy = sr.flipY ? -1.0f : 1.0f;
  // World z is dropped, so a half turn about y shows up as a negated x column, which DrawQuad
  // later recognises as a mirrored picture.
  const Affine toWorld{(wx.x - wo.x) * fx, (wy.x - wo.x) * fy, wo.x, (wx.y - wo.y) * fx, (wy.y - wo.y) * fy, wo.y};
  const Affine m = toWorld.Then(toViewport);

  const bool sliced = sr.drawMode == SpriteRenderer::DrawMode::Sliced;
  const float w = sliced ? sr.size.x : static_cast<float>(t->width) / ppu;
  const float h = sliced ? sr.size.y : static_cast<float>(t->height) / ppu;
  // The lower left corner in local units, y upwards. A picture 1 unit wide with its pivot at 0.5
  // spans -0.5 to 0.5.
  const float x0 = -sprite.pivot.x * w, y0 = -sprite.pivot.y * h;

  // Off-screen sprites cost nothing more than this test.
  const SDL_FPoint c[4] = {m(x0, y0), m(x0 + w, y0), m(x0, y0 + h), m(x0 + w, y0 + h)};
  // The test uses the bounding box of the transformed corners, so a turned sprite just outside a
  // corner of the view may still be drawn, but a visible one is not dropped.
  float minX = c[0].x, maxX = c[0].x, minY = c[0].y, maxY = c[0].y;
  for (const SDL_FPoint& q : c) {
    minX = std::min(minX, q.x);
    maxX = std::max(maxX, q.x);
    minY = std::min(minY, q.y);
    maxY = std::max(maxY, q.y);
  }
  if (maxX < 0 || minX > vw || maxY < 0 || minY > vh) {
    ++stats_.culled;
    return;
  }
  ++stats_.sprites;
  const Color color = sr.color();
  // Sliced mode on a sprite without borders stretches the whole texture over sr.size.
  if (!sliced || !sprite.isSliced()) {
    // Texture top-left is the sprite's top-left corner (x0, y0 + h).
    DrawQuad(*t, {0, 0, t->width, t->height}, c[2], c[3], c[0], color);
    return;
  }
  const Sprite::Border& b = sprite.border;
  // Drawn borders are in sprite units and source borders in pixels: 20 pixels at 100 pixels per
  // unit take 0.2 units, whatever sr.size is.
  const auto xs = Spans(x0, w, b.left / ppu, b.right / ppu, t->width, Px(b.left), Px(b.right));
  // Rows from the top, as the texture's rows go.
  const auto ys = Spans(0, h, b.top / ppu, b.bottom / ppu, t->height, Px(b.top), Px(b.bottom));
  // The row spans count down from 0 while local y points up, so each row's edges are subtracted
  // from the top edge.
  const float top = y0 + h;
  for (const Span& sy : ys)
    for (const Span& sx : xs) {
      // A border of zero or a middle squeezed away leaves an empty span with nothing to copy.
      if (sx.s1 <= sx.s0 || sy.s1 <= sy.s0 || sx.d1 <= sx.d0 || sy.d1 <= sy.d0) continue;
      DrawQuad(*t, {sx.s0, sy.s0, sx.s1 - sx.s0, sy.s1 - sy.s0}, m(sx.d0, top - sy.d0), m(sx.d1, top - sy.d0),
               m(sx.d0, top - sy.d1), color);
    }
}

namespace {
// Sized copy variants (SdlTextureCache::Sized): the kind in the low bits, its parameters above.
enum SizedKind : long long { kPlain = 0, kMirrored = 1, kTurned = 2, kTurnedMirrored = 3, kSliced = 4 };
// The kind takes the low three bits, so kinds must stay below 8. kTurned with extra 5 gives 2 + 40
// = 42, which no other pair of kind and non-negative extra produces.
long long Variant(SizedKind kind, long long extra = 0) { return kind | (extra << 3); }
}  // namespace

// Used inside the callbacks given to textures_.Sized, so dst is measured from the copy's own
// corner. Blending is off so that alpha is stored as it is, and modulation is neutral because
// CopySized applies the tint later; tinting here too would apply it twice. The null centre makes
// SDL turn the picture about the middle of dst.
void SdlRenderer::Paint(SpriteTexture& t, SDL_Rect src, const SDL_FRect& dst, bool mirrored, double angle) {
  const int level = t.LevelFor(std::min(dst.w / static_cast<float>(src.w), dst.h / static_cast<float>(src.h)));
  SDL_Texture* tex = textures_.Level(t, level);
  const SDL_Rect s = t.ScaledRect(src, level);
  SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_NONE);
  SDL_SetTextureColorMod(tex, 255, 255, 255);
  SDL_SetTextureAlphaMod(tex, 255);
  SDL_RenderCopyExF(renderer_, tex, &s, &dst, angle, nullptr, mirrored ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
}

void SdlRenderer::CopySized(SDL_Texture* sized, const SpriteTexture& t, int x, int y, int w, int h, SDL_Color c,
                            bool opaque) {
  SDL_SetTextureColorMod(sized, c.r, c.g, c.b);
  SDL_SetTextureAlphaMod(sized, c.a);
  // Blending can be skipped if the picture fills its whole rectangle, the texture has no
  // transparency and the tint does not fade it. Turned copies pass opaque as false, since their
  // box has empty corners.
  SDL_SetTextureBlendMode(sized, opaque && t.opaque && c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  const SDL_Rect dst{x, y, w, h};
  SDL_RenderCopy(renderer_, sized, nullptr, &dst);
  ++stats_.exactCopies;
}

// The fourth corner follows from the other three. The cases are tried in this order: sheared,
// unturned plain colour, unturned whole texture, unturned part, turned whole texture, and last
// SDL's own rotation.
void SdlRenderer::DrawQuad(SpriteTexture& t, SDL_Rect src, SDL_FPoint tl, SDL_FPoint tr, SDL_FPoint bl, Color color) {
  const SDL_FPoint ex = Sub(tr, tl), ey = Sub(bl, tl);
  const float w = Length(ex), h = Length(ey);
  // Sizes this small would show nothing, and an empty source would divide by zero in the scale
  // ratios below.
  if (w < 0.01f || h < 0.01f || src.w <= 0 || src.h <= 0) return;
  const SDL_Color c{Byte(color.r), Byte(color.g), Byte(color.b), Byte(color.a)};
  // The key of a sized copy holds no source rectangle, so partial pictures must not use that
  // cache.
  const bool whole = src.x == 0 && src.y == 0 && src.w == t.width && src.h == t.height;

  // Edges (10, 0) and (0, 5) give 50, while (-10, 0) and (0, 5) give -50 and count as mirrored. An
  // upside-down picture, (10, 0) and (0, -5), is negative too: it is drawn as a mirror turned by
  // 180 degrees, which is the same image.
  const float cross = ex.x * ey.y - ex.y * ey.x;  // > 0: not mirrored (y grows downwards)
  const float dot = ex.x * ey.x + ex.y * ey.y;
  // Divided by w * h the dot product is the cosine between the edges, so up to about 0.06 degrees
  // from a right angle still counts as a rectangle.
  if (std::fabs(dot) > 1e-3f * w * h) {
    // Sheared (a rotated child of a non-uniformly scaled parent): two textured triangles.
    ++stats_.meshes;
    const int level = t.LevelFor(std::min(w / static_cast<float>(src.w), h / static_cast<float>(src.h)));
    SDL_Texture* tex = textures_.Level(t, level);
    const SDL_Rect s = t.ScaledRect(src, level);
    SDL_SetTextureColorMod(tex, 255, 255, 255);
    SDL_SetTextureAlphaMod(tex, 255);
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    const SDL_Point size = t.LevelSize(level);
    // SDL_RenderGeometry takes texture coordinates from 0 to 1, so they are divided by the size of
    // the chosen level, not of the full texture.
    const float u0 = static_cast<float>(s.x) / static_cast<float>(size.x);
    const float u1 = static_cast<float>(s.x + s.w) / static_cast<float>(size.x);
    const float v0 = static_cast<float>(s.y) / static_cast<float>(size.y);
    const float v1 = static_cast<float>(s.y + s.h) / static_cast<float>(size.y);
    const SDL_Vertex v[4] = {{tl, c, {u0, v0}}, {tr, c, {u1, v0}}, {bl, c, {u0, v1}}, {Add(tr, ey), c, {u1, v1}}};
    // Both triangles share the diagonal from top right to bottom left.
    const int indices[6] = {0, 1, 2, 1, 3, 2};
    SDL_RenderGeometry(renderer_, tex, v, 4, indices, 6);
    return;
  }
  const bool mirrored = cross < 0;
  // Mirrored, the texture's left edge lies on the right.
  const SDL_FPoint right = mirrored ? SDL_FPoint{-ex.x, -ex.y} : ex;
  double angle = std::atan2(right.y, right.x) * 180.0 / 3.14159265358979323846;
  // The cheap paths below test for exactly 0, so rounding noise in the transform must not keep an
  // upright picture out of them.
  if (std::fabs(angle) < 0.01) angle = 0;
  // Placement goes by the centre because mirroring or turning leaves it in place, whereas tl is
  // the right-hand corner of a mirrored picture.
  const SDL_FPoint centre = Add(tl, {(ex.x + ey.x) / 2, (ex.y + ey.y) / 2});

  if (angle == 0 && t.uniform) {
    // A plain colour: a filled rectangle, far cheaper than copying a picture of it.
    const auto mul = [](Uint8 a, Uint8 b) { return static_cast<Uint8>((a * b + 127) / 255); };
    const SDL_Color f{mul(c.r, t.colour.r), mul(c.g, t.colour.g), mul(c.b, t.colour.b), mul(c.a, t.colour.a)};
    SDL_SetRenderDrawBlendMode(renderer_, f.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, f.r, f.g, f.b, f.a);
    const int x0 = Px(centre.x - w / 2), y0 = Px(centre.y - h / 2);
    // Edges at 10.4 and 20.6 become 10 and 21, a width of 11. At least one pixel is kept so that
    // thin lines do not vanish between pixels.
    const SDL_Rect r{x0, y0, std::max(1, Px(centre.x + w / 2) - x0), std::max(1, Px(centre.y + h / 2) - y0)};
    SDL_RenderFillRect(renderer_, &r);
    ++stats_.exactCopies;
    return;
  }
  if (angle == 0) {
    // Whole pixels: a copy the size of what is drawn is copied 1:1, which the software renderer does
    // several times faster than any stretch.
    const int x0 = Px(centre.x - w / 2), y0 = Px(centre.y - h / 2);
    const int dw = std::max(1, Px(centre.x + w / 2) - x0), dh = std::max(1, Px(centre.y + h / 2) - y0);
    if (whole) {
      // The callback captures locals by reference, so it may run only during this call. A null
      // result falls through to the scaled copy below.
      SDL_Texture* sized = textures_.Sized(t, dw, dh, Variant(mirrored ? kMirrored : kPlain), [&] {
        Paint(t, src, {0, 0, static_cast<float>(dw), static_cast<float>(dh)}, mirrored);
      });
      if (sized) return CopySized(sized, t, x0, y0, dw, dh, c, true);
    }
    const int level = t.LevelFor(std::min(w / static_cast<float>(src.w), h / static_cast<float>(src.h)));
    SDL_Texture* tex = textures_.Level(t, level);
    SDL_Rect s = t.ScaledRect(src, level);
    if (mirrored) {
      tex = textures_.Mirrored(t, level);
      if (!tex) return;
      // In the mirrored texture the part lies at the opposite side: in a level 100 wide, a part at
      // 10 with width 30 starts at 100 - 10 - 30 = 60.
      s.x = t.LevelSize(level).x - s.x - s.w;
    }
    // Equal sizes mean a 1:1 copy even without a sized one; otherwise SDL stretches and the copy
    // counts as scaled.
    ++(s.w == dw && s.h == dh ? stats_.exactCopies : stats_.scaledCopies);
    SDL_SetTextureColorMod(tex, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(tex, c.a);
    SDL_SetTextureBlendMode(tex, t.opaque && c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    const SDL_Rect dst{x0, y0, dw, dh};
    SDL_RenderCopy(renderer_, tex, &s, &dst);
    return;
  }

  // Turned: a copy of the turned picture in its bounding box, while the angle holds (an arrow in
  // flight); else the renderer's own rotation.
  if (whole) {
    // The box that holds the turned rectangle, plus one spare pixel on each side for its edges. A
    // picture of 100 by 20 at 90 degrees needs 22 by 102.
    const int bw = static_cast<int>(std::ceil(std::fabs(ex.x) + std::fabs(ey.x))) + 2;
    const int bh = static_cast<int>(std::ceil(std::fabs(ex.y) + std::fabs(ey.y))) + 2;
    // The angle is kept in tenths of a degree and wrapped to 0 to 3599, so -90 becomes 2700. The
    // size belongs in the key because different pictures can share a box: 100 by 20 and 20 by 100
    // do at 45 degrees. Widths below 4096 stay apart from the height.
    const long long extra = (std::llround(angle * 10) % 3600 + 3600) % 3600 +
                            3600LL * (std::llround(w) + 4096LL * std::llround(h));
    SDL_Texture* sized = textures_.Sized(t, bw, bh, Variant(mirrored ? kTurnedMirrored : kTurned, extra), [&] {
      // The picture is centred in its box, so placing the box about the same centre on screen puts
      // it where it belongs, to the nearest pixel.
      Paint(t, src, {(static_cast<float>(bw) - w) / 2, (static_cast<float>(bh) - h) / 2, w, h}, mirrored, angle);
    });
    if (sized) return CopySized(sized, t, Px(centre.x - static_cast<float>(bw) / 2), Px(centre.y - static_cast<float>(bh) / 2), bw, bh, c, false);
  }
  ++stats_.turnedCopies;
  const int level = t.LevelFor(std::min(w / static_cast<float>(src.w), h / static_cast<float>(src.h)));
  SDL_Texture* tex = textures_.Level(t, level);
  const SDL_Rect s = t.ScaledRect(src, level);
  SDL_SetTextureColorMod(tex, c.r, c.g, c.b);
  SDL_SetTextureAlphaMod(tex, c.a);
  SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
  // Unlike the cached copies, this destination keeps its fractions, so slow movement is not
  // rounded to whole pixels.
  const SDL_FRect dst{centre.x - w / 2, centre.y - h / 2, w, h};
  SDL_RenderCopyExF(renderer_, tex, &s, &dst, angle, nullptr, mirrored ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
}

void SdlRenderer::Blit(SpriteTexture& t, SDL_Rect src, const SDL_FRect& dst, Color color) {
  // With a positive width and height these corners are neither sheared, mirrored nor turned, so
  // DrawQuad ends in its fill or unturned copies.
  DrawQuad(t, src, {dst.x, dst.y}, {dst.x + dst.w, dst.y}, {dst.x, dst.y + dst.h}, color);
}

void SdlRenderer::DrawUi(int screenH) {
  for (const ui::UiElement& e : ui::UiDrawList::Collect()) {
    const Rect r = e.screenRect;
    const SDL_FRect rect{r.x, static_cast<float>(screenH) - r.y - r.height, r.width, r.height};
    // Besides saving work, this keeps zero sizes away from DrawRadial, which divides by both.
    if (rect.w <= 0 || rect.h <= 0) continue;
    ++stats_.uiElements;
    // Whatever is not text is cast to Image unchecked, so a new kind of graphic needs its own
    // branch here.
    if (e.graphic->kind() == ui::GraphicKind::Text) {
      text_.Draw(*static_cast<const ui::Text*>(e.graphic), rect, e.pixelScale.y, e.tint, e.alpha);
    } else {
      DrawImage(*static_cast<const ui::Image*>(e.graphic), e, rect);
    }
  }
}

void SdlRenderer::DrawImage(const ui::Image& image, const ui::UiElement& e, const SDL_FRect& rect) {
  const Color c = e.color;
  if (image.sprite().empty()) {
    SDL_SetRenderDrawBlendMode(renderer_, c.a >= 1 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a));
    if (image.type == ui::Image::Type::Filled && image.fillMethod != ui::Image::FillMethod::Radial360) {
      // FilledRect works bottom-up, as the element's screen rect does.
      const Rect f = image.FilledRect(e.screenRect);
      // This recovers the screen height by undoing DrawUi's flip: a rect at 100 with height 200 on
      // a screen of 600 has its top at 300, and 300 + 200 + 100 is 600 again.
      const float screenH = rect.y + rect.h + e.screenRect.y;
      const SDL_FRect fr{f.x, screenH - f.y - f.height, f.width, f.height};
      SDL_RenderFillRectF(renderer_, &fr);
    } else {
      SDL_RenderFillRectF(renderer_, &rect);
    }
    return;
  }
  SpriteTexture* t = textures_.Find(image.sprite());
  if (!t) return;
  const Sprite& sprite = *t->sprite;
  const SDL_Rect whole{0, 0, t->width, t->height};
  switch (image.type) {
    case ui::Image::Type::Simple:
      Blit(*t, whole, rect, c);
      return;
    case ui::Image::Type::Sliced: {
      if (!sprite.isSliced()) {
        Blit(*t, whole, rect, c);
        return;
      }
      const float ppu = sprite.pixelsPerUnit > 0 ? sprite.pixelsPerUnit : 100.0f;
      // Screen pixels per border pixel. At 200 pixels per unit and a pixel scale of 2 this is 1,
      // so a border of 12 pixels is drawn 12 wide.
      const float kx = 100.0f / ppu * e.pixelScale.x, ky = 100.0f / ppu * e.pixelScale.y;
      const Sprite::Border& b = sprite.border;
      // Drawn once at its size and copied from then on: a button is nine stretches otherwise.
      const int x0 = Px(rect.x), y0 = Px(rect.y);
      const int dw = std::max(1, Px(rect.x + rect.w) - x0), dh = std::max(1, Px(rect.y + rect.h) - y0);
      // The same nine pieces serve two targets: with paint they go untinted into the sized copy,
      // measured from 0, and without it straight to the screen with the tint.
      auto pieces = [&](float left, float top, float width, float height, bool paint) {
        const auto xs = Spans(left, width, b.left * kx, b.right * kx, t->width, Px(b.left), Px(b.right));
        const auto ys = Spans(top, height, b.top * ky, b.bottom * ky, t->height, Px(b.top), Px(b.bottom));
        for (const Span& sy : ys)
          for (const Span& sx : xs) {
            if (sx.s1 <= sx.s0 || sy.s1 <= sy.s0 || sx.d1 <= sx.d0 || sy.d1 <= sy.d0) continue;
            const SDL_Rect piece{sx.s0, sy.s0, sx.s1 - sx.s0, sy.s1 - sy.s0};
            const SDL_FRect to{sx.d0, sy.d0, sx.d1 - sx.d0, sy.d1 - sy.d0};
            paint ? Paint(*t, piece, to) : Blit(*t, piece, to, c);
          }
      };
      // The borders depend on the scale as well as the size, so both factors enter the key in
      // thousandths: 1.5 and 2 give 2000001500.
      const long long extra = std::llround(kx * 1000) + 1000000LL * std::llround(ky * 1000);
      if (SDL_Texture* sized = textures_.Sized(*t, dw, dh, Variant(kSliced, extra), [&] {
            pieces(0, 0, static_cast<float>(dw), static_cast<float>(dh), true);
          })) {
        const SDL_Color sc{Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)};
        CopySized(sized, *t, x0, y0, dw, dh, sc, true);
        return;
      }
      // Reached if no sized copy could be had; the pieces are then drawn afresh in each frame.
      pieces(rect.x, rect.y, rect.w, rect.h, false);
      return;
    }
    case ui::Image::Type::Filled: {
      const float fill = image.fillAmount();
      if (fill <= 0) return;
      if (image.fillMethod == ui::Image::FillMethod::Radial360) {
        DrawRadial(*t, image, rect, c);
        return;
      }
      const float W = static_cast<float>(t->width), H = static_cast<float>(t->height);
      if (image.fillMethod == ui::Image::FillMethod::Horizontal) {
        const bool fromRight = image.fillOrigin == ui::Image::Right;
        const float dw = rect.w * fill;
        // Source and destination are cut by the same fraction, so the picture is revealed rather
        // than squeezed. For a texture 200 wide at a fill of 0.25 from the right, columns 150 to
        // 199 are used. At least one column is kept, as DrawQuad draws nothing from an empty
        // source.
        const int sw = std::max(1, Px(W * fill));
        Blit(*t, {fromRight ? t->width - sw : 0, 0, sw, t->height},
             {fromRight ? rect.x + rect.w - dw : rect.x, rect.y, dw, rect.h}, c);
      } else {
        const bool fromTop = image.fillOrigin == ui::Image::Top;
        const float dh = rect.h * fill;
        const int sh = std::max(1, Px(H * fill));
        // Texture rows count from the top, so filling from the bottom takes the last rows: 60 to
        // 79 of 80 at a fill of 0.25.
        Blit(*t, {0, fromTop ? 0 : t->height - sh, t->width, sh},
             {rect.x, fromTop ? rect.y : rect.y + rect.h - dh, rect.w, dh}, c);
      }
      return;
    }
  }
}

// Builds a fan of triangles from the centre to the rect's outline. On a square, a clockwise
// quarter from the top has the angles 90, 45 and 0 degrees, thus four vertices and two triangles.
void SdlRenderer::DrawRadial(SpriteTexture& t, const ui::Image& image, const SDL_FRect& rect, Color color) {
  // Angles in the usual y-up sense; the sector starts at the origin's direction and sweeps
  // clockwise (decreasing angle) or counter-clockwise.
  constexpr float kPi = 3.14159265358979323846f;
  static constexpr float kStart[4] = {-kPi / 2, 0, kPi / 2, kPi};  // bottom, right, top, left
  const float start = kStart[std::clamp(image.fillOrigin, 0, 3)];
  const float sweep = 2 * kPi * image.fillAmount() * (image.fillClockwise ? -1.0f : 1.0f);
  const float hw = rect.w / 2, hh = rect.h / 2;
  const SDL_FPoint centre{rect.x + hw, rect.y + hh};
  // The sector's edge is straight between the rect's corners, so the angles that matter are the two
  // ends and the corners in between.
  std::vector<float> angles{start};
  const float corner = std::atan2(hh, hw);
  const float corners[4] = {corner, kPi - corner, kPi + corner, 2 * kPi - corner};
  const float lo = std::min(start, start + sweep), hi = std::max(start, start + sweep);
  std::vector<float> inside;
  // Start and sweep can reach from -2.5 to 3 pi for a fill up to 1, so the corner angles are
  // repeated over several turns to cover that range. The strict comparison leaves out corners that
  // coincide with an end.
  for (int turn = -2; turn <= 2; ++turn)
    for (float a : corners) {
      const float v = a + 2 * kPi * static_cast<float>(turn);
      if (v > lo && v < hi) inside.push_back(v);
    }
  std::sort(inside.begin(), inside.end());
  // Neighbouring vertices form a triangle, so the corners must come in the direction of the sweep.
  if (sweep < 0) std::reverse(inside.begin(), inside.end());
  angles.insert(angles.end(), inside.begin(), inside.end());
  angles.push_back(start + sweep);

  const SDL_Color vc{Byte(color.r), Byte(color.g), Byte(color.b), Byte(color.a)};
  auto vertex = [&](SDL_FPoint p) {
    // The whole texture spans the rect, so a point's share of the rect is also its texture
    // coordinate, and the picture does not move as the fill changes.
    return SDL_Vertex{p, vc, {(p.x - rect.x) / rect.w, (p.y - rect.y) / rect.h}};
  };
  std::vector<SDL_Vertex> v{vertex(centre)};
  for (float a : angles) {
    const float dx = std::cos(a), dy = std::sin(a);
    // Stretches the direction until it meets the nearer side. With half sizes 50 and 25, an angle
    // of 45 degrees ends at 25, 25 on the top edge.
    const float k = 1.0f / std::max(std::fabs(dx) / hw, std::fabs(dy) / hh);
    v.push_back(vertex({centre.x + dx * k, centre.y - dy * k}));
  }
  std::vector<int> indices;
  // Four vertices give the triangles 0, 1, 2 and 0, 2, 3.
  for (int i = 1; i + 1 < static_cast<int>(v.size()); ++i) indices.insert(indices.end(), {0, i, i + 1});
  const int level = t.LevelFor(std::min(rect.w / static_cast<float>(t.width), rect.h / static_cast<float>(t.height)));
  SDL_Texture* tex = textures_.Level(t, level);
  SDL_SetTextureColorMod(tex, 255, 255, 255);
  SDL_SetTextureAlphaMod(tex, 255);
  SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
  ++stats_.meshes;
  SDL_RenderGeometry(renderer_, tex, v.data(), static_cast<int>(v.size()), indices.data(), static_cast<int>(indices.size()));
}

}  // namespace engine
