// Layout: one screen's objects as data (assets/layouts/<name>.layout.json, packed as "<name>.layout"),
// validated whole when read. The file is {"objects": [ {...}, ... ]}; each object:
//
//   name       string, required: the object's name (scripts, tests and the binder use it)
//   parent     string: the name, or the slash path from the file's first level, of an object earlier in
//              the file; absent for an object that hangs from the builder's host
//   stretch    true: covers its parent (anchors at the parent's corners, no inset). Otherwise:
//   anchor     [x, y], required: the point of the parent rect (fractions) the object hangs from
//   pivot      [x, y]: the point of the object's own rect placed there (default: the anchor)
//   position   [x, y]: offset of the pivot from the anchor, canvas units (default [0, 0])
//   size       [width, height], required: canvas units
//   image      {sprite, color, type ("simple" | "sliced" | "filled"), fill ("horizontal" | "vertical" |
//              "radial360"), fillOrigin, fillAmount, raycast (default true)}; sliced images draw the
//              sprite's 9-slice border
//   text       {key (a localisation key) | value (a literal), size (required), color, font, style
//              ("normal" | "bold" | "italic" | "boldItalic", default bold), align ("upperLeft" ...
//              "lowerRight", default "middleCenter"), raycast (default false)}
//   button     "standard" (a button with the click sound and shake) | "plain" (a bare press area)
//   animator   the animation controller the object plays
//   stack      {spacing}: the children are stacked top to bottom (rows made at run time)
//   active     the initial active flag (default true)
//
// Colours are names from the palette (palette.json). Siblings draw in file order, later on top. Objects
// nest at most kMaxDepth deep (an object on the host is at depth 1). Any other field, a wrong type, an
// unknown colour, a duplicate path, a parent not met before or deeper nesting is a DataError naming the
// file, the object and the field.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/Math.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace scenes {

class Palette;

struct LayoutImage {
  std::string sprite;
  engine::Color color = engine::Color::white();
  engine::ui::Image::Type type = engine::ui::Image::Type::Simple;
  engine::ui::Image::FillMethod fill = engine::ui::Image::FillMethod::Horizontal;
  int fillOrigin = 0;
  float fillAmount = 1;
  bool raycast = true;
};

struct LayoutText {
  std::string key;    // localisation key; empty when the text is a literal
  std::string value;  // the literal
  int size = 40;
  engine::Color color = engine::Color::white();
  std::string font;
  engine::ui::FontStyle style = engine::ui::FontStyle::Bold;  // thin strokes get lost at phone size
  engine::ui::TextAnchor align = engine::ui::TextAnchor::MiddleCenter;
  bool raycast = false;
};

struct LayoutObject {
  std::string name;
  std::string path;    // slash path from the file's first level, this object's name last
  std::string parent;  // the parent's path; empty for an object on the host
  bool stretch = false;
  engine::Vector2 anchor{0.5f, 0.5f}, pivot{0.5f, 0.5f}, position{}, size{};
  std::optional<LayoutImage> image;
  std::optional<LayoutText> text;
  std::string button;  // "", "standard" or "plain"
  std::string animator;
  std::optional<float> stackSpacing;
  bool active = true;
};

class Layout {
 public:
  // Far deeper than any screen needs.
  static constexpr int kMaxDepth = 32;

  // file is the name the errors give (e.g. "retry.layout.json"). Throws engine::DataError.
  static Layout Parse(const std::string& file, std::string_view text, const Palette& palette);
  // The packed layout "<name>.layout" read with the packed palette. Throws engine::DataError.
  static Layout Load(const std::string& name);

  const std::string& file() const { return file_; }
  const std::vector<LayoutObject>& objects() const { return objects_; }
  // Index of the one object whose path is nameOrPath, or whose path ends in it ("rubiText",
  // "rubies/rubiText"). Throws engine::DataError naming the file and the object when no object, or more
  // than one, answers to it.
  size_t Find(std::string_view nameOrPath) const;
  // "layout file '<file>', object '<name>'": how errors start.
  std::string Where(std::string_view object) const;

 private:
  std::string file_;
  std::vector<LayoutObject> objects_;
  std::unordered_map<std::string, size_t> byPath_;  // path -> index in objects_
};

}  // namespace scenes
