// UI text through SDL2_ttf: rich-text runs laid out in the element's rect (wrapping at spaces, or inside
// a word that is wider than the rect; alignment; line spacing), each stretch of one style rendered once
// into a white texture and tinted when drawn. Fonts come in a ladder of sizes, so text that scales in an
// animation reuses a few fonts and stretches them slightly instead of opening one per frame.
#pragma once
#include <SDL.h>
#include <SDL_ttf.h>

#include <deque>
#include <map>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/TexturePreload.h"
#include "platform/ui/Text.h"

namespace engine {

class SdlTextRenderer {
 public:
  // renderer may be null for a renderer that only lays out (LayoutOf), never draws.
  explicit SdlTextRenderer(SDL_Renderer* renderer);
  ~SdlTextRenderer();
  SdlTextRenderer(const SdlTextRenderer&) = delete;
  SdlTextRenderer& operator=(const SdlTextRenderer&) = delete;

  // Draws text in rect (renderer coordinates, top-left origin). pixelScale: screen pixels per canvas
  // unit; tint multiplies every run's colour, alpha scales its opacity.
  void Draw(const ui::Text& text, const SDL_FRect& rect, float pixelScale, Color tint, float alpha);
  // Drops textures and layouts that were not drawn for a while.
  void EndFrame();
  // Texts a screen will draw, rendered ahead by RenderAhead (their fonts opened, their pictures made)
  // and kept until drawn (five minutes at most): a screen's first frame then finds them as a text drawn
  // before. A text already rendered or asked for is skipped.
  void Preload(const std::vector<TexturePreload::Text>& texts);
  // Renders asked-for texts until budgetMs has passed (at least one when any waits and budgetMs > 0).
  // Returns how many it rendered.
  int RenderAhead(double budgetMs);
  size_t aheadAsked() const { return aheadAsked_; }
  size_t aheadDone() const { return aheadAsked_ - ahead_.size(); }
  // False when no font file was found; texts then draw nothing (said once).
  bool available();
  // Stretches of text rendered into textures and font sizes opened so far (the costly first draws).
  long long textsRendered() const { return textsRendered_; }
  long long fontsOpened() const { return fontsOpened_; }
  // Starts reading the font files on a worker (megabytes each), so the first frame's texts find them in
  // memory; any thread, before or after the renderer exists.
  static void PrefetchFonts();

  // The laid-out text, exposed for tests of the layout rules.
  struct Segment {
    std::string text;
    size_t run = 0;  // index in Runs(): colours are read each frame, so a fading text keeps its layout
    int fontPx = 0;  // the size the texture is rendered at
    bool bold = false, italic = false;
    float ascent = 0;
    float x = 0, y = 0;  // offset of the segment's top-left from the text block's top-left, screen px
    float width = 0, height = 0;  // drawn size, screen px
  };
  struct Layout {
    std::vector<Segment> segments;
    float width = 0, height = 0;  // the block
    int lines = 0;
    long long lastUsed = 0;
  };
  const Layout& LayoutOf(const ui::Text& text, float maxWidth, float pixelScale);

 private:
  struct FontKey {
    int px;
    bool bold, italic;
    auto operator<=>(const FontKey&) const = default;
  };
  struct CachedTexture {
    SDL_Texture* texture = nullptr;
    int w = 0, h = 0;
    long long lastUsed = 0;
    bool ahead = false;  // rendered by RenderAhead and not drawn yet
  };
  TTF_Font* Font(int px, bool bold, bool italic);
  CachedTexture* TextureOf(const Segment& s);
  static std::string TextureKey(const std::string& text, int px, bool bold, bool italic);
  // Renders text white at that font into t; false when there is no font or the text renders to nothing.
  bool Render(CachedTexture& t, const std::string& text, int px, bool bold, bool italic);

  SDL_Renderer* renderer_;
  bool ttfReady_ = false;
  bool warned_ = false;
  std::string regularPath_, boldPath_;
  std::map<FontKey, TTF_Font*> fonts_;
  std::unordered_map<std::string, CachedTexture> textures_;
  std::unordered_map<std::string, Layout> layouts_;
  long long frame_ = 0;
  long long textsRendered_ = 0, fontsOpened_ = 0;
  std::deque<TexturePreload::Text> ahead_;
  size_t aheadAsked_ = 0;
};

}  // namespace engine
