// Getting sprites and texts ready to draw before anything draws them, so that no frame pays for decoding
// a picture, opening a font or rendering a text. The window backend installs a loader that decodes on
// worker threads and uploads the results to the renderer in slices of a few milliseconds per frame, and
// renders the texts in such slices too; without a loader (headless runs, which draw nothing) a preload
// is complete as soon as it is asked for, so headless runs stay frame-for-frame the same. Main thread
// only.
#pragma once
#include <string>
#include <vector>

namespace engine {

class TexturePreload {
 public:
  // A text a screen will draw: its characters, as one line of one style, at px pixels.
  struct Text {
    std::string text;
    int px = 0;
    bool bold = false, italic = false;
  };

  class Loader {
   public:
    virtual ~Loader() = default;
    // Starts preparing these sprites; names that are not sprites are skipped. May be called again with
    // more names.
    virtual void Begin(const std::vector<std::string>& names) = 0;
    // Starts rendering these texts (opening their fonts); each is kept until it is drawn.
    virtual void BeginTexts(const std::vector<Text>& texts) = 0;
    // Work done over work asked for, 0..1; 1 once every asked-for sprite is a texture (or is known
    // unreadable) and every asked-for text is rendered, and when nothing was asked for.
    virtual float Progress() const = 0;
  };

  // The backend's loader (null: none). The loader outlives its installation; the backend removes it
  // before it goes.
  static void SetLoader(Loader* loader);
  static void Begin(const std::vector<std::string>& names);
  static void BeginTexts(const std::vector<Text>& texts);
  // 1 without a loader.
  static float Progress();
  static bool IsDone() { return Progress() >= 1.0f; }
};

}  // namespace engine
