// A UI text: UTF-8 text drawn in its RectTransform. With richText on, colour, bold, italic and size tags
// style parts of it (see ParseRichText); the renderer draws the runs Runs() returns.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/Graphic.h"

namespace engine::ui {

// Where the text block sits in its rect.
enum class TextAnchor {
  UpperLeft, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight
};
enum class FontStyle { Normal, Bold, Italic, BoldItalic };

struct TextStyle {
  Color color;
  int size = 40;
  bool bold = false;
  bool italic = false;
  constexpr bool operator==(const TextStyle&) const = default;
};

// A stretch of text drawn in one style.
struct TextRun {
  std::string text;
  TextStyle style;
  bool operator==(const TextRun&) const = default;
};

// Splits rich text into runs. Tags: <color=#rrggbb>, <color=#rrggbbaa> and <color=name> (the usual
// colour names: red, aqua, ...; quotes around the value are allowed), <b>, <i>, <size=n>, each closed by
// its </color>, </b>, </i>, </size>. Tags nest; a tag that is unknown, has a bad value, or is not
// closed in proper nesting order is shown as plain text. Adjacent runs of equal style are merged and
// empty runs dropped.
std::vector<TextRun> ParseRichText(std::string_view text, const TextStyle& base);

class Text : public Graphic {
 public:
  // Off by default: labels rarely need presses, and a text over the arena must not swallow taps.
  Text() : Graphic(GraphicKind::Text, false) {}

  const std::string& text() const { return text_; }
  void SetText(std::string text) { text_ = std::move(text); }

  // Font name in the bundle; empty for the game's default font.
  std::string font;
  // In canvas units.
  int fontSize = 40;
  FontStyle fontStyle = FontStyle::Normal;
  TextAnchor alignment = TextAnchor::UpperLeft;
  // Break lines at the rect's width; otherwise lines overflow it.
  bool wrap = true;
  // Without wrap: a text wider than the rect loses characters from its start until the rest fits, as a
  // one-line entry keeps the end of what is typed in view. Off: it overflows.
  bool keepEnd = false;
  bool richText = true;
  float lineSpacing = 1.0f;

  // The text as runs in this text's colour, size and style (one run when richText is off).
  std::vector<TextRun> Runs() const;

 private:
  std::string text_;
};

}  // namespace engine::ui
