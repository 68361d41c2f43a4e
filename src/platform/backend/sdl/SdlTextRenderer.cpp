/*
 * Turns UI texts into white glyph textures and copies them, tinted, to the SDL renderer. Draw
 * takes a layout from LayoutOf, which cuts the runs into words, lines and finally segments, and
 * then one texture per segment from TextureOf. Layouts and textures are cached under string keys
 * and stamped with a frame counter; EndFrame drops the stale ones and advances that counter, so it
 * has to run once per frame. Preload queues texts that RenderAhead renders into the same texture
 * cache within a time budget, where a later draw finds them. Font files are read once per process,
 * on a worker if PrefetchFonts asks first.
 */
#include "platform/backend/sdl/SdlTextRenderer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <future>
#include <map>
#include <mutex>

#include "platform/services/Application.h"

namespace engine {
namespace {
// A text texture or layout not drawn for this many frames is dropped; one rendered ahead waits longer
// for its first draw (the loading screen waits for a tap), though not for ever: a text asked for that
// no screen draws goes too.
constexpr long long kKeepFrames = 120;
// 18000 frames, five minutes at 60 frames a second.
constexpr long long kAheadKeepFrames = 60 * 60 * 5;
// More fonts than this (text animating through many sizes) and the ones not used this frame go.
constexpr size_t kMaxFonts = 48;
// Upper bound of a font size in pixels: LayoutOf clamps to it, Preload skips a text above it.
constexpr int kMaxPx = 512;

// The game's font has Latin and Korean glyphs; a packaged build carries it in data/fonts, a desktop
// build finds the system's copy.
std::string FindFont(const char* file) {
  const std::string candidates[] = {Application::dataPath() + "/fonts/" + file,
                                    std::string("/usr/share/fonts/truetype/nanum/") + file};
  for (const std::string& c : candidates)
    if (std::filesystem::is_regular_file(c)) return c;
  // Empty means not found; the constructor and PrefetchFonts test for that.
  return {};
}

// Font bytes stay in memory for the process: every size opens from them without touching the disk.
// A file is read once, on whichever thread asks first (PrefetchFonts's worker, or the first draw).
struct FontFiles {
  // Guards the map only. The read itself runs outside the lock, in the worker or in the get() of
  // the first caller.
  std::mutex mutex;
  std::map<std::string, std::shared_future<std::string>> bytes;
};
FontFiles& Files() {
  // Never deleted: open fonts read straight from these bytes, and destroying the futures at exit
  // could wait for a worker still reading.
  static FontFiles* files = new FontFiles();
  return *files;
}

std::string ReadWhole(const std::string& path) {
  std::string out;
  if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
    if (std::fseek(f, 0, SEEK_END) == 0) {
      const long size = std::ftell(f);
      if (size > 0 && std::fseek(f, 0, SEEK_SET) == 0) {
        out.resize(static_cast<size_t>(size));
        // The second resize trims the string to what was really read; a file that can't be opened
        // or measured gives an empty string.
        out.resize(std::fread(out.data(), 1, out.size(), f));
      }
    }
    std::fclose(f);
  }
  return out;
}

// The launch mode counts only for the first request of a path. After a prefetch, the deferred
// request from FontBytes gets the worker's future and waits for it; if a draw came first, a later
// prefetch starts nothing new.
std::shared_future<std::string> StartReading(const std::string& path, std::launch how) {
  FontFiles& files = Files();
  std::lock_guard lock(files.mutex);
  auto it = files.bytes.find(path);
  if (it == files.bytes.end())
    it = files.bytes.emplace(path, std::async(how, [path] { return ReadWhole(path); }).share()).first;
  return it->second;
}

const std::string& FontBytes(const std::string& path) {
  // The future stays in the map for the process, so the bytes it holds do too.
  return StartReading(path, std::launch::deferred).get();
}

bool IsSpace(char c) { return c == ' ' || c == '\t'; }

// Byte length of the UTF-8 sequence that starts with c (1 for a stray continuation byte).
size_t Utf8Length(unsigned char c) {
  // Hangul syllables start with 0xEA to 0xED, so they count as 3 bytes. A truncated sequence may
  // claim more bytes than are left, so callers have to limit the length to the string.
  if (c >= 0xf0) return 4;
  if (c >= 0xe0) return 3;
  if (c >= 0xc0) return 2;
  return 1;
}

Color Multiply(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }
// Clamping comes first so that a value above 1 can't wrap round in the byte; 0.5 becomes 128.
Uint8 Byte(float v) { return static_cast<Uint8>(std::lround(Mathf::Clamp01(v) * 255.0f)); }
}  // namespace

SdlTextRenderer::SdlTextRenderer(SDL_Renderer* renderer) : renderer_(renderer) {
  ttfReady_ = TTF_WasInit() > 0 || TTF_Init() == 0;
  regularPath_ = FindFont("NanumGothic.ttf");
  boldPath_ = FindFont("NanumGothicBold.ttf");
  // With only the bold file present, plain text uses it too. The opposite case, no bold file, is
  // handled in Font.
  if (regularPath_.empty()) regularPath_ = boldPath_;
}

SdlTextRenderer::~SdlTextRenderer() {
  // SDL textures belong to their renderer, so this object has to be destroyed before the renderer
  // is.
  for (auto& [key, t] : textures_) SDL_DestroyTexture(t.texture);
  for (auto& [key, f] : fonts_) TTF_CloseFont(f);
}

void SdlTextRenderer::PrefetchFonts() {
  // Dropping the returned future doesn't block, because the map holds another reference to the
  // same result.
  for (const char* file : {"NanumGothic.ttf", "NanumGothicBold.ttf"})
    if (const std::string path = FindFont(file); !path.empty()) StartReading(path, std::launch::async);
}

bool SdlTextRenderer::available() {
  const bool ok = ttfReady_ && !regularPath_.empty();
  if (!ok && !warned_) {
    std::fprintf(stderr, "zorblast: no UI font (NanumGothic.ttf in data/fonts or fonts-nanum); texts draw nothing\n");
    warned_ = true;
  }
  return ok;
}

TTF_Font* SdlTextRenderer::Font(int px, bool bold, bool italic) {
  const FontKey key{px, bold, italic};
  if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
  if (fonts_.size() >= kMaxFonts) {
    for (auto& [k, f] : fonts_) TTF_CloseFont(f);
    fonts_.clear();
  }
  const bool boldFile = bold && !boldPath_.empty();
  const std::string& bytes = FontBytes(boldFile ? boldPath_ : regularPath_);
  // SDL reads this memory in place without a copy, so the bytes must outlive the font. An empty
  // file gives no stream and therefore a null font.
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  TTF_Font* font = rw ? TTF_OpenFontRW(rw, 1, px) : nullptr;
  ++fontsOpened_;
  if (font) {
    // Bold is synthesised only when the regular file stands in; on the bold file it would thicken
    // the glyphs twice. Italic is always synthesised.
    TTF_SetFontStyle(font, (bold && !boldFile ? TTF_STYLE_BOLD : 0) | (italic ? TTF_STYLE_ITALIC : 0));
    TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
  }
  // A failed open is stored as null too, so it isn't tried again on every draw; callers check for
  // null.
  fonts_[key] = font;
  return font;
}

const SdlTextRenderer::Layout& SdlTextRenderer::LayoutOf(const ui::Text& text, float maxWidth, float pixelScale) {
  std::vector<ui::TextRun> runs = text.Runs();
  const bool keepEnd = text.keepEnd && !text.wrap && maxWidth > 0;
  std::string key = text.text();
  key += '\x1f';
  // The width enters the key only when wrapping or keepEnd makes the layout depend on it. Colours
  // stay out: Draw reads them from the runs each time, so a fading text keeps its layout.
  key += std::to_string(text.fontSize) + ',' + std::to_string(static_cast<int>(text.fontStyle)) + ',' +
         std::to_string(text.richText) + ',' + std::to_string(text.wrap) + ',' + std::to_string(keepEnd) + ',' +
         std::to_string(text.lineSpacing) + ',' + std::to_string(text.wrap || keepEnd ? std::lround(maxWidth) : 0) +
         ',' + std::to_string(pixelScale) + ',' + std::to_string(runs.size());
  auto [it, fresh] = layouts_.try_emplace(key);
  Layout& layout = it->second;
  layout.lastUsed = frame_;
  if (!fresh) return layout;

  struct Piece {
    // A word with the spaces after it, or a line break. Pieces never cross runs, so a style change
    // inside a word is also a place where a line may wrap.
    size_t run;
    std::string text;
    float width = 0;      // with its trailing spaces
    float trimmed = 0;    // without them
    bool lineBreak = false;
  };
  auto measure = [&](TTF_Font* font, const std::string& s) {
    int w = 0, h = 0;
    // A null font measures 0, so its text neither wraps nor gets cut.
    if (font && !s.empty()) TTF_SizeUTF8(font, s.c_str(), &w, &h);
    return static_cast<float>(w);
  };
  std::vector<int> px(runs.size());
  std::vector<TTF_Font*> fonts(runs.size());
  for (size_t r = 0; r < runs.size(); ++r) {
    const ui::TextStyle& st = runs[r].style;
    // Size 20 at a scale of 1.5 opens at 30 pixels.
    px[r] = std::clamp(static_cast<int>(std::lround(static_cast<float>(st.size) * pixelScale)), 1, kMaxPx);
    fonts[r] = Font(px[r], st.bold, st.italic);
  }
  if (keepEnd) {
    // Whole characters go from the front until the rest fits; the runs keep their places.
    auto width = [&] {
      float w = 0;
      for (size_t r = 0; r < runs.size(); ++r) w += measure(fonts[r], runs[r].text);
      return w;
    };
    size_t first = 0;
    while (width() > maxWidth) {
      while (first < runs.size() && runs[first].text.empty()) ++first;
      if (first == runs.size()) break;
      std::string& s = runs[first].text;
      // Emptied runs stay in the list because Segment::run indexes it, and Draw looks up colours
      // by that index in a fresh copy of the runs.
      s.erase(0, std::min(s.size(), Utf8Length(static_cast<unsigned char>(s[0]))));
    }
  }
  std::vector<Piece> pieces;
  for (size_t r = 0; r < runs.size(); ++r) {
    const std::string& s = runs[r].text;
    size_t i = 0;
    while (i < s.size()) {
      if (s[i] == '\n') {
        pieces.push_back({r, {}, 0, 0, true});
        ++i;
        continue;
      }
      size_t j = i;
      while (j < s.size() && s[j] != '\n' && !IsSpace(s[j])) ++j;
      size_t k = j;
      while (k < s.size() && IsSpace(s[k])) ++k;
      // "ab  cd" becomes "ab  " (trimmed "ab") and "cd".
      Piece p{r, s.substr(i, k - i)};
      p.trimmed = measure(fonts[r], s.substr(i, j - i));
      p.width = k > j ? measure(fonts[r], p.text) : p.trimmed;
      pieces.push_back(std::move(p));
      i = k;
    }
  }

  // Lines of pieces; a word wider than the whole line is cut between characters.
  std::vector<std::vector<Piece>> lines(1);
  float lineWidth = 0;
  const bool wrap = text.wrap && maxWidth > 0;
  for (Piece& p : pieces) {
    if (p.lineBreak) {
      lines.emplace_back();
      lineWidth = 0;
      continue;
    }
    // Only the trimmed width has to fit. With 100 available and 60 used, a word of 38, or 44 with
    // its spaces, stays on the line; the spaces overhang and are stripped below.
    if (wrap && !lines.back().empty() && lineWidth + p.trimmed > maxWidth) {
      lines.emplace_back();
      lineWidth = 0;
    }
    if (wrap && p.trimmed > maxWidth) {
      std::string part;
      for (size_t i = 0; i < p.text.size();) {
        const std::string ch = p.text.substr(i, Utf8Length(static_cast<unsigned char>(p.text[i])));
        // The check for an empty part puts at least one character on each line, even when the
        // width is less than one glyph.
        if (!part.empty() && measure(fonts[p.run], part + ch) > maxWidth - lineWidth) {
          const float w = measure(fonts[p.run], part);
          lines.back().push_back({p.run, part, w, w});
          lines.emplace_back();
          lineWidth = 0;
          part.clear();
        }
        part += ch;
        i += ch.size();
      }
      // The rest of the cut word goes on as an ordinary piece, so the next word can follow it on
      // the same line.
      p.text = part;
      p.width = measure(fonts[p.run], part);
      p.trimmed = p.width;
    }
    lineWidth += p.width;
    lines.back().push_back(std::move(p));
  }

  // Segments: neighbouring pieces of one run on a line drawn as one string; baselines aligned.
  const float spacing = text.lineSpacing > 0 ? text.lineSpacing : 1.0f;
  TTF_Font* baseFont = Font(std::clamp(static_cast<int>(std::lround(static_cast<float>(text.fontSize) * pixelScale)), 1, kMaxPx),
                            text.fontStyle == ui::FontStyle::Bold || text.fontStyle == ui::FontStyle::BoldItalic,
                            text.fontStyle == ui::FontStyle::Italic || text.fontStyle == ui::FontStyle::BoldItalic);
  struct LineBox {
    // first and count are a range in layout.segments; skip is the distance from this baseline to
    // the next.
    size_t first, count;
    float width, ascent, descent, skip;
  };
  std::vector<LineBox> boxes;
  for (auto& line : lines) {
    while (!line.empty() && line.back().text.find_first_not_of(" \t") == std::string::npos) line.pop_back();
    if (!line.empty()) {
      std::string& last = line.back().text;
      // Pieces of spaces alone are already popped, so a visible character is always found. Without
      // this trim, centred and right-aligned lines would sit off by the width of their spaces.
      last.erase(last.find_last_not_of(" \t") + 1);
    }
    LineBox box{layout.segments.size(), 0, 0, 0, 0, 0};
    for (size_t i = 0; i < line.size();) {
      size_t j = i;
      Segment seg;
      seg.fontPx = px[line[i].run];
      seg.bold = runs[line[i].run].style.bold;
      seg.italic = runs[line[i].run].style.italic;
      seg.run = line[i].run;
      while (j < line.size() && line[j].run == line[i].run) seg.text += line[j++].text;
      TTF_Font* f = fonts[line[i].run];
      if (f) {
        seg.width = measure(f, seg.text);
        seg.height = static_cast<float>(TTF_FontHeight(f));
        box.ascent = std::max(box.ascent, static_cast<float>(TTF_FontAscent(f)));
        // SDL_ttf gives the descent as a negative number; the box keeps it as a positive depth.
        box.descent = std::max(box.descent, static_cast<float>(-TTF_FontDescent(f)));
        box.skip = std::max(box.skip, static_cast<float>(TTF_FontLineSkip(f)));
        seg.ascent = static_cast<float>(TTF_FontAscent(f));
      }
      seg.x = box.width;
      box.width += seg.width;
      layout.segments.push_back(std::move(seg));
      ++box.count;
      i = j;
    }
    // An empty line has no run to give it a height, so it takes the text's own font.
    if (box.count == 0 && baseFont) {
      box.ascent = static_cast<float>(TTF_FontAscent(baseFont));
      box.descent = static_cast<float>(-TTF_FontDescent(baseFont));
      box.skip = static_cast<float>(TTF_FontLineSkip(baseFont));
    }
    boxes.push_back(box);
  }
  // Trailing empty lines do not push the block around.
  while (boxes.size() > 1 && boxes.back().count == 0) boxes.pop_back();

  float top = 0;
  for (size_t l = 0; l < boxes.size(); ++l) {
    const LineBox& b = boxes[l];
    layout.width = std::max(layout.width, b.width);
    // Lowers smaller segments to the shared baseline: with ascents of 30 and 20 on a line, the
    // second starts 10 pixels further down.
    for (size_t s = b.first; s < b.first + b.count; ++s) layout.segments[s].y = top + (b.ascent - layout.segments[s].ascent);
    if (l + 1 < boxes.size()) {
      // Spacing applies between lines only. Three lines with skip 24, spacing 1.5, ascent 18 and
      // descent 5 are 36 + 36 + 23 = 95 high.
      top += b.skip * spacing;
    } else {
      top += b.ascent + b.descent;
    }
  }
  layout.height = top;
  layout.lines = static_cast<int>(boxes.size());
  // Horizontal alignment of each line inside the block.
  const int column = static_cast<int>(text.alignment) % 3;
  for (const LineBox& b : boxes)
    for (size_t s = b.first; s < b.first + b.count; ++s)
      layout.segments[s].x += column == 0 ? 0 : (column == 1 ? (layout.width - b.width) / 2 : layout.width - b.width);
  return layout;
}

std::string SdlTextRenderer::TextureKey(const std::string& text, int px, bool bold, bool italic) {
  std::string key = text;
  // The separator keeps text and size apart; without it "A1" at 2 pixels and "A" at 12 would share
  // a key.
  key += '\x1f';
  key += std::to_string(px) + (bold ? "b" : "") + (italic ? "i" : "");
  return key;
}

// Expects an entry without a texture, since it overwrites the pointer. On failure the entry stays
// without one.
bool SdlTextRenderer::Render(CachedTexture& t, const std::string& text, int px, bool bold, bool italic) {
  TTF_Font* f = Font(px, bold, italic);
  if (!f) return false;
  ++textsRendered_;
  // White, so one texture serves every colour through the colour modulation.
  SDL_Surface* surface = TTF_RenderUTF8_Blended(f, text.c_str(), SDL_Color{255, 255, 255, 255});
  if (!surface) return false;
  t.texture = SDL_CreateTextureFromSurface(renderer_, surface);
  t.w = surface->w;
  t.h = surface->h;
  SDL_FreeSurface(surface);
  if (t.texture) SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_BLEND);
  return t.texture != nullptr;
}

SdlTextRenderer::CachedTexture* SdlTextRenderer::TextureOf(const Segment& s) {
  auto [it, fresh] = textures_.try_emplace(TextureKey(s.text, s.fontPx, s.bold, s.italic));
  CachedTexture& t = it->second;
  t.lastUsed = frame_;
  // Once drawn, a text rendered ahead falls under the short limit of kKeepFrames.
  t.ahead = false;
  // Only a new entry is rendered, so a text that failed isn't tried again each frame while it is
  // being drawn.
  if (fresh) Render(t, s.text, s.fontPx, s.bold, s.italic);
  return t.texture ? &t : nullptr;
}

// Only queues. To be found by a draw, a text must equal a whole segment (one run's part of one
// line) at its final pixel size, not the full string of a wrapped text.
void SdlTextRenderer::Preload(const std::vector<TexturePreload::Text>& texts) {
  if (!renderer_ || !available()) return;
  for (const auto& text : texts) {
    if (text.text.empty() || text.px < 1 || text.px > kMaxPx ||
        textures_.count(TextureKey(text.text, text.px, text.bold, text.italic)))
      continue;
    const bool queued = std::any_of(ahead_.begin(), ahead_.end(), [&](const TexturePreload::Text& q) {
      return q.text == text.text && q.px == text.px && q.bold == text.bold && q.italic == text.italic;
    });
    if (queued) continue;
    ahead_.push_back(text);
    ++aheadAsked_;
  }
}

int SdlTextRenderer::RenderAhead(double budgetMs) {
  using Clock = std::chrono::steady_clock;
  if (!(budgetMs > 0)) return 0;
  const auto until = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double, std::milli>(budgetMs));
  int rendered = 0;
  // The first entry is handled whatever the budget, so the queue always moves on. The clock is
  // checked only between texts, so a long one can overrun.
  for (bool first = true; !ahead_.empty() && (first || Clock::now() < until); first = false) {
    const TexturePreload::Text text = std::move(ahead_.front());
    ahead_.pop_front();
    auto [it, fresh] = textures_.try_emplace(TextureKey(text.text, text.px, text.bold, text.italic));
    if (!fresh) continue;  // drawn meanwhile
    it->second.lastUsed = frame_;
    it->second.ahead = true;
    Render(it->second, text.text, text.px, text.bold, text.italic);
    ++rendered;
  }
  return rendered;
}

void SdlTextRenderer::Draw(const ui::Text& text, const SDL_FRect& rect, float pixelScale, Color tint, float alpha) {
  if (text.text().empty() || !(pixelScale > 0) || !available()) return;
  const Layout& layout = LayoutOf(text, rect.w, pixelScale);
  // Fetched again because a cached layout holds no colours.
  const std::vector<ui::TextRun> runs = text.Runs();
  if (runs.empty()) return;
  // Alignment values count along rows of three: 5 gives column 2 and row 1, so right and
  // vertically centred.
  const int column = static_cast<int>(text.alignment) % 3, row = static_cast<int>(text.alignment) / 3;
  // A block wider than the rectangle overhangs it: 140 centred in 100 starts 20 pixels to its
  // left.
  const float x0 = rect.x + (column == 0 ? 0 : (column == 1 ? (rect.w - layout.width) / 2 : rect.w - layout.width));
  const float y0 = rect.y + (row == 0 ? 0 : (row == 1 ? (rect.h - layout.height) / 2 : rect.h - layout.height));
  for (const Segment& s : layout.segments) {
    if (s.text.empty()) continue;
    // Comes before the alpha test, so a fully transparent text keeps its texture fresh for fading
    // in.
    CachedTexture* t = TextureOf(s);
    if (!t) continue;
    Color c = Multiply(runs[std::min(s.run, runs.size() - 1)].style.color, tint);
    c.a *= alpha;
    if (c.a <= 0) continue;
    // The modulation is stored in the texture, which texts of other colours may share, so it is
    // set before every copy.
    SDL_SetTextureColorMod(t->texture, Byte(c.r), Byte(c.g), Byte(c.b));
    SDL_SetTextureAlphaMod(t->texture, Byte(c.a));
    // Whole pixels keep glyph edges crisp.
    const SDL_FRect dst{std::round(x0 + s.x), std::round(y0 + s.y), static_cast<float>(t->w), static_cast<float>(t->h)};
    SDL_RenderCopyF(renderer_, t->texture, nullptr, &dst);
  }
}

void SdlTextRenderer::EndFrame() {
  for (auto it = textures_.begin(); it != textures_.end();) {
    // With kKeepFrames at 120, a texture last drawn in frame 10 survives the end of frame 130 and
    // goes in 131.
    if (frame_ - it->second.lastUsed > (it->second.ahead ? kAheadKeepFrames : kKeepFrames)) {
      SDL_DestroyTexture(it->second.texture);
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
  std::erase_if(layouts_, [&](const auto& kv) { return frame_ - kv.second.lastUsed > kKeepFrames; });
  // Advances after the pruning, so whatever was used in this frame has age 0 there.
  ++frame_;
}

}  // namespace engine
