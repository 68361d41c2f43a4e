// Rich-text runs: colour (hex and named), bold, italic and size tags, nesting, and malformed markup; where
// a measured block sits in its rect.
#include <ostream>

#include "UiFixture.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextMetrics.h"

namespace engine::ui {
// Checks how markup is split into styled runs and where a measured block lands in its rect.
// ParseRichText is first tested alone with a fixed base style, then through a Text component that
// supplies its own style. PrintTo makes failed comparisons readable, and it has to stay in the
// namespace of TextRun, where the test library finds it by argument-dependent lookup.
void PrintTo(const TextRun& r, std::ostream* os) {
  *os << "{\"" << r.text << "\" rgba(" << r.style.color.r << "," << r.style.color.g << "," << r.style.color.b
      << "," << r.style.color.a << ") size " << r.style.size << (r.style.bold ? " b" : "")
      << (r.style.italic ? " i" : "") << "}";
}
}  // namespace engine::ui

namespace uitest {
namespace {

const TextStyle kBase{Color::white(), 40};
// The defaults repeat kBase, so an expected style names only what a tag changed.
TextStyle With(Color c, int size = 40, bool bold = false, bool italic = false) { return {c, size, bold, italic}; }
const Color kRed{1, 0, 0, 1}, kBlue{0, 0, 1, 1}, kAqua{0, 1, 1, 1};

struct RichCase {
  const char* text;
  std::vector<TextRun> runs;
};

TEST(UiRichText, SplitsTagsIntoRunsAndShowsMalformedMarkupAsText) {
  // The last two hex digits are alpha: 80 is 128 out of 255.
  const Color halfGreen{0, 1, 0, 128 / 255.0f};
  // An inner tag changes only its own property, and closing it restores the outer style: z is
  // bold, 20 high and half green, and w is back to size 40 without bold. Neighbours of equal style
  // merge, so "i" and "j" around an empty bold pair become one run "ij". A tag with an unknown
  // name, a bad value or no partner stays in the text as written.
  const RichCase cases[] = {
      {"plain", {{"plain", kBase}}},
      {"", {}},
      {"a<color=#ff0000>b</color>c", {{"a", kBase}, {"b", With(kRed)}, {"c", kBase}}},
      {"(<color=red>\u25b23</color>)", {{"(", kBase}, {"\u25b23", With(kRed)}, {")", kBase}}},
      {"(<color=aqua>\u25bc1</color>)", {{"(", kBase}, {"\u25bc1", With(kAqua)}, {")", kBase}}},
      {"<color=\"#0000FF\">q</color>", {{"q", With(kBlue)}}},
      {"<color=#00ff0080>x<b>y<size=20>z</size></b>w</color>",
       {{"x", With(halfGreen)}, {"y", With(halfGreen, 40, true)}, {"z", With(halfGreen, 20, true)},
        {"w", With(halfGreen)}}},
      {"<color=red>r<color=blue>b</color>r</color>", {{"r", With(kRed)}, {"b", With(kBlue)}, {"r", With(kRed)}}},
      {"<i>i</i><b></b><i>j</i>", {{"ij", With(Color::white(), 40, false, true)}}},
      {"<foo>x</foo>", {{"<foo>x</foo>", kBase}}},
      {"<color=#12345>x</color>", {{"<color=#12345>x</color>", kBase}}},
      {"<color=nocolor>x</color>", {{"<color=nocolor>x</color>", kBase}}},
      {"<size=0>x</size>", {{"<size=0>x</size>", kBase}}},
      {"<b>unclosed", {{"<b>unclosed", kBase}}},
      {"stray</b>", {{"stray</b>", kBase}}},
      // </b> cannot close across the open <i>, so it and the <b> it missed stay text; </i> still closes.
      {"<b><i>x</b></i>", {{"<b>", kBase}, {"x</b>", With(Color::white(), 40, false, true)}}},
      {"<b>ok</b><i>x", {{"ok", With(Color::white(), 40, true)}, {"<i>x", kBase}}},
      {"a < b > c", {{"a < b > c", kBase}}},
      {"<<b>x</b>", {{"<", kBase}, {"x", With(Color::white(), 40, true)}}},
  };
  for (const RichCase& c : cases) EXPECT_EQ(ParseRichText(c.text, kBase), c.runs) << c.text;
}

using UiText = UiFixture;

// Tags add to the component's own style, so bold inside an italic text gives both. Runs() reflects
// the fields as they are at the call, so clearing richText shows the tags at once.
TEST_F(UiText, RunsUseTheTextsOwnStyleAndHonourTheRichTextFlag) {
  Text& t = Scene::Active().Create("label").AddComponent<Text>();
  t.SetColor(kBlue);
  t.fontSize = 30;
  t.fontStyle = FontStyle::Italic;
  t.SetText("a<b>b</b>");
  const TextStyle own = With(kBlue, 30, false, true);
  EXPECT_EQ(t.Runs(), (std::vector<TextRun>{{"a", own}, {"b", With(kBlue, 30, true, true)}}));
  t.richText = false;
  EXPECT_EQ(t.Runs(), (std::vector<TextRun>{{"a<b>b</b>", own}}));
}

// A 40x20 block in a 100x60 rect at (10, 100), y up: the upper row hangs from the rect's top edge.
TEST(UiTextBlock, SitsInItsRectByTheAlignment) {
  struct Case {
    TextAnchor align;
    float x, y;
  };
  // The block leaves 100 - 40 = 60 free across and 60 - 20 = 40 free upwards. Left, centre and
  // right add 0, 30 and 60 to x 10; lower, middle and upper add 0, 20 and 40 to y 100.
  const Case cases[] = {{TextAnchor::UpperLeft, 10, 140},   {TextAnchor::UpperCenter, 40, 140},
                        {TextAnchor::MiddleRight, 70, 120}, {TextAnchor::MiddleCenter, 40, 120},
                        {TextAnchor::LowerLeft, 10, 100},   {TextAnchor::LowerRight, 70, 100}};
  for (const Case& c : cases)
    EXPECT_EQ(PlaceBlock({40, 20, 1}, {10, 100, 100, 60}, c.align), (Rect{c.x, c.y, 40, 20}))
        << static_cast<int>(c.align);
}

}  // namespace
}  // namespace uitest
