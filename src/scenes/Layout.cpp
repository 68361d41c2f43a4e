/*
 * Turns layout JSON into a flat list of objects in file order, and throws a DataError naming the
 * file and object or field when something does not fit. Load fetches the packed text and the
 * palette and calls Parse, which runs ReadObject on each entry in turn. ReadObject draws its
 * values through Fields and resolves the parent against Seen, which holds just the objects already
 * read, so a parent must stand above its children in the file. Find later turns a name or path
 * into an index in that list.
 */
#include "scenes/Layout.h"

#include <array>
#include <set>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "platform/store/DataError.h"
#include "scenes/DataJson.h"
#include "platform/store/Resources.h"
#include "scenes/Palette.h"

namespace scenes {
namespace {
using nlohmann::json;
using engine::ui::FontStyle;
using engine::ui::Image;
using engine::ui::TextAnchor;

// Reads the fields of one JSON object, each at most once, and rejects any it was not asked for. Fields of
// a nested object ("image", "text", "stack") carry its name as a prefix: "image.sprite".
class Fields {
 public:
  // Keeps a reference to the JSON object, not a copy, so the parsed document must outlive the
  // reader.
  Fields(const json& object, std::string where, std::string prefix = {})
      : object_(object), where_(std::move(where)), prefix_(std::move(prefix)) {}

  [[noreturn]] void Fail(const std::string& field, const std::string& why) const {
    throw engine::DataError(where_ + ", field '" + prefix_ + field + "': " + why);
  }
  // Marks the field as known even when it is absent, which is what NoOthers relies on. A field
  // read around this method would be reported as unknown.
  const json* Get(const std::string& field) {
    seen_.insert(field);
    auto it = object_.find(field);
    return it == object_.end() ? nullptr : &*it;
  }
  const json& Require(const std::string& field) {
    const json* v = Get(field);
    if (!v) Fail(field, "missing");
    return *v;
  }
  // The nested object of that name, or null when absent.
  std::optional<Fields> Object(const std::string& field) {
    const json* v = Get(field);
    if (!v) return std::nullopt;
    if (!v->is_object()) Fail(field, "expected an object");
    // The nested reader has its own seen_ set, so it needs its own NoOthers call; the outer one
    // checks just the outer keys. Prefixes add up, so "sprite" inside "image" is reported as
    // "image.sprite".
    return Fields(*v, where_, prefix_ + field + ".");
  }
  std::string String(const std::string& field, const std::string& fallback = {}) {
    const json* v = Get(field);
    if (!v) return fallback;
    if (!v->is_string()) Fail(field, "expected a string");
    return v->get<std::string>();
  }
  bool Bool(const std::string& field, bool fallback) {
    const json* v = Get(field);
    if (!v) return fallback;
    if (!v->is_boolean()) Fail(field, "expected true or false");
    return v->get<bool>();
  }
  float Number(const std::string& field, float fallback) {
    const json* v = Get(field);
    if (!v) return fallback;
    if (!v->is_number()) Fail(field, "expected a number");
    return v->get<float>();
  }
  int Count(const std::string& field, const json& v) {
    // The type test comes first, so get<int> runs on whole numbers alone. 24 passes, while 0, -3
    // and 24.0 are refused, the last because JSON reads it as a floating-point number.
    if (!v.is_number_integer() || v.get<int>() <= 0) Fail(field, "expected a whole number above 0");
    return v.get<int>();
  }
  engine::Vector2 Pair(const std::string& field, const json& v, const char* what) {
    if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
      Fail(field, std::string("expected ") + what);
    return {v[0].get<float>(), v[1].get<float>()};
  }
  engine::Color Colour(const std::string& field, const Palette& palette, engine::Color fallback) {
    const json* v = Get(field);
    if (!v) return fallback;
    if (!v->is_string()) Fail(field, "expected the name of a colour of palette.json");
    const engine::Color* c = palette.Find(v->get<std::string>());
    if (!c) Fail(field, "\"" + v->get<std::string>() + "\" is not a colour of palette.json");
    return *c;
  }
  template <class E, size_t N>
  E Choice(const std::string& field, const std::array<std::pair<const char*, E>, N>& choices, E fallback) {
    const json* v = Get(field);
    if (!v) return fallback;
    std::string names;
    for (const auto& [name, value] : choices) {
      // A value that is not a string matches nothing and ends in the same error as a misspelt
      // name. By then names holds the whole list, such as "simple, sliced, filled".
      if (v->is_string() && v->get<std::string>() == name) return value;
      names += std::string(names.empty() ? "" : ", ") + name;
    }
    Fail(field, "expected one of " + names);
  }
  // After every Get: a field nobody asked for is a spelling mistake or a stale one.
  void NoOthers() const {
    for (const auto& [key, value] : object_.items())
      if (!seen_.count(key)) Fail(key, "unknown field");
  }

 private:
  const json& object_;
  std::string where_, prefix_;
  std::set<std::string> seen_;
};

const std::array<std::pair<const char*, Image::Type>, 3> kImageTypes{
    {{"simple", Image::Type::Simple}, {"sliced", Image::Type::Sliced}, {"filled", Image::Type::Filled}}};
const std::array<std::pair<const char*, Image::FillMethod>, 3> kFills{{{"horizontal", Image::FillMethod::Horizontal},
                                                                       {"vertical", Image::FillMethod::Vertical},
                                                                       {"radial360", Image::FillMethod::Radial360}}};
const std::array<std::pair<const char*, FontStyle>, 4> kStyles{{{"normal", FontStyle::Normal},
                                                                {"bold", FontStyle::Bold},
                                                                {"italic", FontStyle::Italic},
                                                                {"boldItalic", FontStyle::BoldItalic}}};
const std::array<std::pair<const char*, TextAnchor>, 9> kAligns{
    {{"upperLeft", TextAnchor::UpperLeft}, {"upperCenter", TextAnchor::UpperCenter},
     {"upperRight", TextAnchor::UpperRight}, {"middleLeft", TextAnchor::MiddleLeft},
     {"middleCenter", TextAnchor::MiddleCenter}, {"middleRight", TextAnchor::MiddleRight},
     {"lowerLeft", TextAnchor::LowerLeft}, {"lowerCenter", TextAnchor::LowerCenter},
     {"lowerRight", TextAnchor::LowerRight}}};
// Each name maps to itself: Choice serves here to check the spelling, and an absent button gives
// the empty fallback.
const std::array<std::pair<const char*, std::string>, 2> kButtons{{{"standard", "standard"}, {"plain", "plain"}}};

LayoutImage ReadImage(Fields& f, const Palette& palette) {
  LayoutImage image;
  image.sprite = f.String("sprite");
  image.color = f.Colour("color", palette, image.color);
  image.type = f.Choice("type", kImageTypes, image.type);
  image.fill = f.Choice("fill", kFills, image.fill);
  image.fillOrigin = static_cast<int>(f.Number("fillOrigin", 0));
  image.fillAmount = f.Number("fillAmount", 1);
  image.raycast = f.Bool("raycast", true);
  f.NoOthers();
  return image;
}

// Only the size is mandatory. Unlike an image, a text does not take raycasts unless the layout
// says so.
LayoutText ReadText(Fields& f, const Palette& palette) {
  LayoutText text;
  text.key = f.String("key");
  text.value = f.String("value");
  if (!text.key.empty() && !text.value.empty()) f.Fail("value", "a text has a key or a value, not both");
  text.size = f.Count("size", f.Require("size"));
  text.color = f.Colour("color", palette, text.color);
  text.font = f.String("font");
  text.style = f.Choice("style", kStyles, text.style);
  text.align = f.Choice("align", kAligns, text.align);
  text.raycast = f.Bool("raycast", false);
  f.NoOthers();
  return text;
}

// The objects read so far, by path and by name, so that each parent is found in one look-up whatever the
// size of the file.
struct Seen {
  struct Named {
    int count = 0;
    size_t index = 0;  // of the last one
  };
  std::unordered_map<std::string, size_t> byPath;
  std::unordered_map<std::string, Named> byName;
  std::vector<int> depth;  // 1 for an object on the host

  // Call once per object in file order: depth is a plain list, so its n-th entry belongs to object
  // n only if no call is skipped.
  void Add(const LayoutObject& o, size_t index, int objectDepth) {
    byPath.emplace(o.path, index);
    Named& named = byName[o.name];
    ++named.count;
    named.index = index;
    depth.push_back(objectDepth);
  }
};

// Reads and checks one entry. It relies on before and seen describing the same objects: an index
// found in seen is used directly in before to fetch the parent's path. The new object is entered
// in seen here, but the caller appends it to the list.
LayoutObject ReadObject(const json& v, const std::string& file, size_t index, const Palette& palette,
                        const std::vector<LayoutObject>& before, Seen& seen) {
  // Counts from 1 for the reader, so index 0 is "object #1". Once the name is known, messages use
  // it instead.
  const std::string at = "layout file '" + file + "', object #" + std::to_string(index + 1);
  if (!v.is_object()) throw engine::DataError(at + ": expected an object");
  const auto name = v.find("name");
  if (name == v.end() || !name->is_string() || name->get<std::string>().empty())
    throw engine::DataError(at + ", field 'name': missing or not a name");
  LayoutObject o;
  o.name = name->get<std::string>();
  if (o.name.find('/') != std::string::npos) throw engine::DataError(at + ", field 'name': no '/' in a name");
  Fields f(v, "layout file '" + file + "', object '" + o.name + "'");
  // Already read above; asked for again just so that NoOthers does not reject it.
  f.Get("name");
  int depth = 1;
  if (const json* parent = f.Get("parent")) {
    if (!parent->is_string()) f.Fail("parent", "expected the name or path of an object above");
    const std::string wanted = parent->get<std::string>();
    std::optional<size_t> found;
    // An exact path wins over a name. With objects at "icon" and "a/icon", the parent "icon" means
    // the first, although two objects have that name. With "a/icon" and "b/icon" alone, "icon" is
    // ambiguous and fails, while "b/icon" works.
    if (auto it = seen.byPath.find(wanted); it != seen.byPath.end()) found = it->second;
    const auto named = seen.byName.find(wanted);
    const int namedCount = named == seen.byName.end() ? 0 : named->second.count;
    if (!found && namedCount == 1) found = named->second.index;
    if (!found)
      f.Fail("parent", namedCount > 1 ? "\"" + wanted + "\" names several objects; give its path"
                                      : "no object \"" + wanted + "\" before this one");
    o.parent = before[*found].path;
    depth = seen.depth[*found] + 1;
    // Each object keeps its whole path, so nesting without end would cost memory with its square.
    if (depth > Layout::kMaxDepth)
      f.Fail("parent", "nested " + std::to_string(depth) + " deep; a layout nests at most " +
                           std::to_string(Layout::kMaxDepth) + " deep");
  }
  o.path = o.parent.empty() ? o.name : o.parent + "/" + o.name;
  // Paths must be unique, as byPath keeps one index for each. Equal names under different parents
  // are fine.
  if (seen.byPath.contains(o.path)) f.Fail("name", "a second object at \"" + o.path + "\"");

  o.stretch = f.Bool("stretch", false);
  if (o.stretch) {
    // Refused rather than ignored, so that a layout cannot carry values that have no effect.
    for (const char* field : {"anchor", "pivot", "position", "size"})
      if (f.Get(field)) f.Fail(field, "a stretched object covers its parent; leave it out");
  } else {
    o.anchor = f.Pair("anchor", f.Require("anchor"), "[x, y], fractions of the parent");
    const json* pivot = f.Get("pivot");
    // Without a pivot the anchor is used: anchor [1, 1] alone pins the object's upper right corner
    // to its parent's, which keeps it inside the parent's edges there.
    o.pivot = pivot ? f.Pair("pivot", *pivot, "[x, y], fractions of the object") : o.anchor;
    const json* position = f.Get("position");
    o.position = position ? f.Pair("position", *position, "[x, y] in canvas units") : engine::Vector2{};
    o.size = f.Pair("size", f.Require("size"), "[width, height] in canvas units");
  }
  if (auto image = f.Object("image")) o.image = ReadImage(*image, palette);
  if (auto text = f.Object("text")) o.text = ReadText(*text, palette);
  o.button = f.Choice("button", kButtons, std::string());
  o.animator = f.String("animator");
  if (auto stack = f.Object("stack")) {
    // An empty "stack" object still sets a spacing of 0; leaving "stack" out sets nothing.
    o.stackSpacing = stack->Number("spacing", 0);
    stack->NoOthers();
  }
  o.active = f.Bool("active", true);
  f.NoOthers();
  // Entered last, so an object cannot find itself when its parent is resolved.
  seen.Add(o, index, depth);
  return o;
}

}  // namespace

Layout Layout::Parse(const std::string& file, std::string_view text, const Palette& palette) {
  const std::string where = "layout file '" + file + "'";
  const nlohmann::json root = ParseDataJson(where, text);
  // The contains test must come before root["objects"]: on a const json, operator[] requires the
  // key to exist.
  if (!root.is_object() || !root.contains("objects") || !root["objects"].is_array())
    throw engine::DataError(where + ", field 'objects': expected {\"objects\": [ ... ]}");
  for (const auto& [key, value] : root.items())
    if (key != "objects") throw engine::DataError(where + ", field '" + key + "': unknown field");
  Layout layout;
  layout.file_ = file;
  Seen seen;
  const json& objects = root["objects"];
  for (size_t i = 0; i < objects.size(); ++i)
    layout.objects_.push_back(ReadObject(objects[i], file, i, palette, layout.objects_, seen));
  // The indices stay valid in the layout because objects_ was filled in the same order, one entry
  // for each index.
  layout.byPath_ = std::move(seen.byPath);
  return layout;
}

Layout Layout::Load(const std::string& name) {
  const std::string file = name + ".layout.json";
  auto text = engine::Resources::LoadText(name + ".layout");
  if (!text) throw engine::DataError("layout file '" + file + "' is not among the packed resources");
  // Parsed once per text and palette: every scene build (every run of a headless study) asks again.
  struct Kept {
    std::string text;
    Palette palette;
    Layout layout;
  };
  static std::unordered_map<std::string, Kept> kept;
  Palette palette = Palette::Load();
  auto it = kept.find(name);
  // The palette is compared too, because parsing turns colour names into values: the same text
  // under a changed palette needs a new parse.
  if (it == kept.end() || it->second.text != *text || it->second.palette != palette) {
    // Parsed before the text and palette are moved into the cache. If this throws, an earlier
    // entry stays as it was.
    Layout layout = Parse(file, *text, palette);
    it = kept.insert_or_assign(name, Kept{std::move(*text), std::move(palette), std::move(layout)}).first;
  }
  // Returned by value, so a caller's changes do not reach the kept layout.
  return it->second.layout;
}

// Returns the object's index in objects_. A full path is tried first and wins outright, even if
// deeper objects end the same way; otherwise exactly one path must end in the given text. Zero or
// several matches throw, so callers get no "not found" value to test.
size_t Layout::Find(std::string_view nameOrPath) const {
  if (auto it = byPath_.find(std::string(nameOrPath)); it != byPath_.end()) return it->second;
  // A name, or the end of a path ("rubies/rubiText"), that one object alone answers to.
  const std::string tail = "/" + std::string(nameOrPath);
  std::optional<size_t> found;
  int matches = 0;
  for (size_t i = 0; i < objects_.size(); ++i) {
    const std::string& path = objects_[i].path;
    // The slash at the front of tail makes whole names match: "rubiText" finds
    // "MainPanel/rubies/rubiText" but not "MainPanel/oldrubiText". The size test also keeps the
    // subtraction from wrapping below zero.
    if (path.size() > tail.size() && path.compare(path.size() - tail.size(), tail.size(), tail) == 0) {
      found = i;
      ++matches;
    }
  }
  if (matches == 1) return *found;
  throw engine::DataError(Where(nameOrPath) + (matches ? ": several objects answer to this; the code should ask by path"
                                                       : ": no such object, and the code needs it"));
}

// Same wording as the prefix ReadObject gives to Fields, so a failed look-up reads like a failed
// parse.
std::string Layout::Where(std::string_view object) const {
  return "layout file '" + file_ + "', object '" + std::string(object) + "'";
}

}  // namespace scenes
