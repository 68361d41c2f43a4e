/*
 * Turns marked-up text into styled runs in three passes: Tokenize cuts the string into literals
 * and valid tags, MatchTags marks the pairs that nest properly, and ParseRichText walks the tokens
 * with a stack of styles. A tag refused by either of the first two passes keeps its raw characters
 * and so ends up as visible text. Tokens are views into the caller's string, which must stay alive
 * during the parse; the finished runs own copies of their text. Text::Runs supplies the
 * component's own style as the base.
 */
#include "platform/ui/Text.h"

#include <optional>

namespace engine::ui {
namespace {

enum class TagKind { Color, Bold, Italic, Size };

struct Token {
  enum class Type { Literal, Open, Close } type = Type::Literal;
  TagKind kind = TagKind::Bold;
  std::string_view raw;  // the characters as written, shown when the tag is not honoured
  Color color;
  int size = 0;
  // Set by MatchTags on both ends of a pair at once; ParseRichText pushes and pops by this flag,
  // so marking one end alone would unbalance its stack.
  bool matched = false;
};

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Six digits give an opaque colour because alpha starts at 1; eight digits overwrite it. The pair
// "80" is 8 * 16 + 0 = 128, and 128 / 255 is about 0.502.
std::optional<Color> ParseHexColor(std::string_view hex) {
  if (hex.size() != 6 && hex.size() != 8) return std::nullopt;
  float channel[4] = {1, 1, 1, 1};
  for (size_t i = 0; i < hex.size(); i += 2) {
    const int hi = HexDigit(hex[i]), lo = HexDigit(hex[i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    channel[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
  }
  return Color{channel[0], channel[1], channel[2], channel[3]};
}

std::optional<Color> ParseColorValue(std::string_view v) {
  // Quotes go only as a pair. The size test comes first because a lone quote is both front and
  // back, and size() - 2 would wrap around.
  if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
  if (!v.empty() && v.front() == '#') return ParseHexColor(v.substr(1));
  struct Named {
    std::string_view name;
    std::string_view hex;
  };
  static constexpr Named kNamed[] = {
      {"aqua", "00ffff"},     {"black", "000000"},  {"blue", "0000ff"},     {"brown", "a52a2a"},
      {"cyan", "00ffff"},     {"darkblue", "0000a0"}, {"fuchsia", "ff00ff"}, {"green", "008000"},
      {"grey", "808080"},     {"lightblue", "add8e6"}, {"lime", "00ff00"},   {"magenta", "ff00ff"},
      {"maroon", "800000"},   {"navy", "000080"},   {"olive", "808000"},    {"orange", "ffa500"},
      {"purple", "800080"},   {"red", "ff0000"},    {"silver", "c0c0c0"},   {"teal", "008080"},
      {"white", "ffffff"},    {"yellow", "ffff00"},
  };
  // The comparison is exact, so "Red" is not found and its tag stays text.
  for (const Named& n : kNamed)
    if (n.name == v) return ParseHexColor(n.hex);
  return std::nullopt;
}

std::optional<int> ParseSize(std::string_view v) {
  // At most four digits keeps n at 9999 or below, so the sum cannot overflow. "0040" gives 40; "0"
  // is refused further down.
  if (v.empty() || v.size() > 4) return std::nullopt;
  int n = 0;
  for (char c : v) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + (c - '0');
  }
  if (n <= 0) return std::nullopt;
  return n;
}

// Reads a tag starting at s[0] == '<'; nullopt when the characters do not form a known, valid tag.
std::optional<Token> ReadTag(std::string_view s) {
  // Stopping at either bracket keeps a stray '<' from swallowing a later tag: in "<b<i>" the first
  // '<' fails here, and "<i>" is still found when Tokenize reaches it.
  const size_t end = s.find_first_of("<>", 1);
  if (end == std::string_view::npos || s[end] != '>') return std::nullopt;
  Token t;
  t.raw = s.substr(0, end + 1);
  std::string_view body = s.substr(1, end - 1);
  const bool closing = !body.empty() && body.front() == '/';
  if (closing) body.remove_prefix(1);
  const size_t eq = body.find('=');
  const std::string_view name = body.substr(0, eq);
  const bool hasValue = eq != std::string_view::npos;
  // An opening tag without '=' passes an empty value on, which both value parsers refuse, so a
  // bare "<color>" is no tag.
  const std::string_view value = hasValue ? body.substr(eq + 1) : std::string_view{};
  t.type = closing ? Token::Type::Close : Token::Type::Open;
  if (closing && hasValue) return std::nullopt;
  if (name == "b" || name == "i") {
    if (hasValue) return std::nullopt;
    t.kind = name == "b" ? TagKind::Bold : TagKind::Italic;
  } else if (name == "color") {
    t.kind = TagKind::Color;
    if (!closing) {
      const auto c = ParseColorValue(value);
      if (!c) return std::nullopt;
      t.color = *c;
    }
  } else if (name == "size") {
    t.kind = TagKind::Size;
    if (!closing) {
      const auto n = ParseSize(value);
      if (!n) return std::nullopt;
      t.size = *n;
    }
  } else {
    return std::nullopt;
  }
  return t;
}

std::vector<Token> Tokenize(std::string_view text) {
  std::vector<Token> tokens;
  size_t literalStart = 0;
  // Emits the pending text before upTo; adjacent tags leave nothing pending and produce no token.
  auto flushLiteral = [&](size_t upTo) {
    if (upTo <= literalStart) return;
    Token literal;
    literal.raw = text.substr(literalStart, upTo - literalStart);
    tokens.push_back(literal);
  };
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '<') continue;
    // A '<' that starts no valid tag is simply passed over and remains part of the pending
    // literal.
    if (auto tag = ReadTag(text.substr(i))) {
      flushLiteral(i);
      // Lands on the tag's '>' so that the loop's ++i steps past it. In "a<b>c" the tag starts at
      // 1 and is 3 long: i becomes 3 and literalStart 4.
      i += tag->raw.size() - 1;
      literalStart = i + 1;
      tokens.push_back(*tag);
    }
  }
  flushLiteral(text.size());
  return tokens;
}

// A close tag matches the innermost open tag only if it is of the same kind; everything left over
// stays plain text.
void MatchTags(std::vector<Token>& tokens) {
  // Indices of opens still waiting for a close. An unclosed inner tag stays on top and blocks the
  // outer ones: in "<b><i>x</b>" the close meets Italic, so all three tags stay text.
  std::vector<size_t> open;
  for (size_t i = 0; i < tokens.size(); ++i) {
    Token& t = tokens[i];
    if (t.type == Token::Type::Open) {
      open.push_back(i);
    } else if (t.type == Token::Type::Close && !open.empty() && tokens[open.back()].kind == t.kind) {
      tokens[open.back()].matched = t.matched = true;
      open.pop_back();
    }
  }
}

}  // namespace

std::vector<TextRun> ParseRichText(std::string_view text, const TextStyle& base) {
  std::vector<Token> tokens = Tokenize(text);
  MatchTags(tokens);
  std::vector<TextRun> runs;
  std::vector<TextStyle> stack;
  TextStyle style = base;
  auto append = [&](std::string_view s) {
    if (s.empty()) return;
    // Comparing with the last run also joins an unhonoured tag to the text around it.
    if (runs.empty() || runs.back().style != style) runs.push_back({{}, style});
    runs.back().text += s;
  };
  for (const Token& t : tokens) {
    if (!t.matched) {
      append(t.raw);
    } else if (t.type == Token::Type::Open) {
      // The whole style is saved, not just the changed field, so a close brings back the outer
      // value: in "<size=20>a<size=30>b</size>c</size>", c is drawn at 20 again.
      stack.push_back(style);
      switch (t.kind) {
        case TagKind::Color: style.color = t.color; break;
        case TagKind::Bold: style.bold = true; break;
        case TagKind::Italic: style.italic = true; break;
        case TagKind::Size: style.size = t.size; break;
      }
    } else {
      // The stack cannot be empty here: a matched close has a matched open before it, and proper
      // nesting puts that open's saved style on top.
      style = stack.back();
      stack.pop_back();
    }
  }
  return runs;
}

std::vector<TextRun> Text::Runs() const {
  const TextStyle base{color(), fontSize, fontStyle == FontStyle::Bold || fontStyle == FontStyle::BoldItalic,
                       fontStyle == FontStyle::Italic || fontStyle == FontStyle::BoldItalic};
  // With richText off the parser is bypassed and tags show as typed. Empty text gives no run on
  // either path.
  if (!richText) return text_.empty() ? std::vector<TextRun>{} : std::vector<TextRun>{{text_, base}};
  return ParseRichText(text_, base);
}

}  // namespace engine::ui
