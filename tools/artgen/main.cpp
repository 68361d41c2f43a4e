// zorblast-artgen: turns the SVG art sources into bundle sprites and draws contact sheets.
//
//   zorblast-artgen render <style.css> <in.svg> <out.png> <out.sprite.json>
//       Rasterises one SVG. The house style sheet is put in front of the drawing, so every source shares
//       the outline colour and width. Placement comes from the root <svg> element:
//         viewBox      the drawing's extent; the point (0, 0) is the sprite's pivot
//         data-ppu     pixels per unit (default 100). World art is drawn 100 user units to the world
//                      unit, so the PNG is viewBox size * ppu / 100 pixels; UI art uses 100, one user
//                      unit being one canvas unit and one pixel
//         data-border  "left bottom right top" 9-slice insets in pixels (optional)
//   zorblast-artgen sheet <out.png> <scale> [--gray] [--section <title>] <sprite.png>...
//       A contact sheet: every sprite at scale (0.45 = a 540-wide window), labelled, on a checkerboard.
//   zorblast-artgen scene <out.png> <layout.txt> [--gray]
//       A mock frame drawn from a layout of built sprites (see ReadScene for its lines).
//
// Exits with 1 and a line naming the file on any problem, so the build stops there.
#include <cairo.h>
#include <librsvg/rsvg.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

struct Failure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw Failure(path + ": cannot read the file");
  std::ostringstream s;
  s << in.rdbuf();
  return std::move(s).str();
}

void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out || !(out << text) || !out.flush()) throw Failure(path + ": cannot write the file");
}

// The text of attribute name on the root <svg> element, empty when absent.
std::string RootAttribute(const std::string& svgTag, const std::string& name) {
  const std::regex re("\\s" + name + "\\s*=\\s*\"([^\"]*)\"");
  std::smatch m;
  return std::regex_search(svgTag, m, re) ? m[1].str() : std::string();
}

std::vector<double> Numbers(const std::string& text, size_t count, const std::string& what, const std::string& path) {
  std::vector<double> v;
  std::string normalised = text;
  std::replace(normalised.begin(), normalised.end(), ',', ' ');
  std::istringstream in(normalised);
  double x;
  while (in >> x) v.push_back(x);
  if (v.size() != count || !in.eof())
    throw Failure(path + ": " + what + " \"" + text + "\" should be " + std::to_string(count) + " numbers");
  return v;
}

void WritePng(cairo_surface_t* surface, const std::string& path) {
  const std::string temp = path + ".tmp";
  if (cairo_surface_write_to_png(surface, temp.c_str()) != CAIRO_STATUS_SUCCESS)
    throw Failure(path + ": cannot write the PNG");
  if (std::rename(temp.c_str(), path.c_str()) != 0) throw Failure(path + ": cannot write the PNG");
}

int Render(const std::string& stylePath, const std::string& in, const std::string& outPng, const std::string& outMeta) {
  std::string svg = ReadFile(in);
  const size_t open = svg.find("<svg");
  const size_t close = open == std::string::npos ? open : svg.find('>', open);
  if (close == std::string::npos) throw Failure(in + ": no <svg> element");
  const std::string tag = svg.substr(open, close - open);
  const std::string viewBoxText = RootAttribute(tag, "viewBox");
  if (viewBoxText.empty()) throw Failure(in + ": the <svg> element needs a viewBox (its origin is the pivot)");
  const auto vb = Numbers(viewBoxText, 4, "viewBox", in);
  if (vb[2] <= 0 || vb[3] <= 0) throw Failure(in + ": the viewBox has no area");
  const std::string ppuText = RootAttribute(tag, "data-ppu");
  const double ppu = ppuText.empty() ? 100.0 : Numbers(ppuText, 1, "data-ppu", in)[0];
  if (ppu <= 0) throw Failure(in + ": data-ppu must be above 0");
  const std::string borderText = RootAttribute(tag, "data-border");
  const auto border = borderText.empty() ? std::vector<double>{0, 0, 0, 0} : Numbers(borderText, 4, "data-border", in);

  const double scale = ppu / 100.0;
  const int width = static_cast<int>(std::lround(vb[2] * scale));
  const int height = static_cast<int>(std::lround(vb[3] * scale));
  if (width < 1 || height < 1 || width > 4096 || height > 4096)
    throw Failure(in + ": " + std::to_string(width) + "x" + std::to_string(height) + " pixels is not a sprite size");

  svg.insert(close + 1, "<style>" + ReadFile(stylePath) + "</style>");
  GError* error = nullptr;
  GFile* base = g_file_new_for_path(in.c_str());
  GInputStream* stream = g_memory_input_stream_new_from_data(svg.data(), static_cast<gssize>(svg.size()), nullptr);
  RsvgHandle* handle = rsvg_handle_new_from_stream_sync(stream, base, RSVG_HANDLE_FLAGS_NONE, nullptr, &error);
  g_object_unref(stream);
  g_object_unref(base);
  if (!handle) {
    const std::string reason = error ? error->message : "unknown error";
    g_clear_error(&error);
    throw Failure(in + ": not a valid SVG: " + reason);
  }
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_t* cr = cairo_create(surface);
  const RsvgRectangle viewport{0, 0, static_cast<double>(width), static_cast<double>(height)};
  const bool drawn = rsvg_handle_render_document(handle, cr, &viewport, &error);
  cairo_destroy(cr);
  g_object_unref(handle);
  if (!drawn) {
    cairo_surface_destroy(surface);
    const std::string reason = error ? error->message : "unknown error";
    g_clear_error(&error);
    throw Failure(in + ": cannot be drawn: " + reason);
  }
  cairo_surface_flush(surface);
  WritePng(surface, outPng);
  cairo_surface_destroy(surface);

  // The pivot is where the user-space origin falls, measured from the bottom-left corner.
  char meta[256];
  std::snprintf(meta, sizeof meta, "{\"pixelsPerUnit\": %g, \"pivot\": [%.5f, %.5f], \"border\": [%g, %g, %g, %g]}\n",
                ppu, -vb[0] / vb[2], (vb[1] + vb[3]) / vb[3], border[0], border[1], border[2], border[3]);
  WriteFile(outMeta, meta);
  return 0;
}

// ---- contact sheets and mock frames ----

struct Placement {
  double ppu = 100, pivotX = 0.5, pivotY = 0.5;
  double border[4] = {0, 0, 0, 0};  // left, bottom, right, top
};

Placement ReadPlacement(const std::string& png) {
  Placement p;
  const std::string jsonPath = png.substr(0, png.size() - 4) + ".sprite.json";
  std::ifstream in(jsonPath);
  if (!in) return p;
  std::ostringstream s;
  s << in.rdbuf();
  const std::string text = s.str();
  std::smatch m;
  if (std::regex_search(text, m, std::regex("\"pixelsPerUnit\":\\s*([-0-9.eE]+)"))) p.ppu = std::stod(m[1]);
  if (std::regex_search(text, m, std::regex("\"pivot\":\\s*\\[\\s*([-0-9.eE]+),\\s*([-0-9.eE]+)"))) {
    p.pivotX = std::stod(m[1]);
    p.pivotY = std::stod(m[2]);
  }
  if (std::regex_search(text, m, std::regex("\"border\":\\s*\\[\\s*([-0-9.eE]+),\\s*([-0-9.eE]+),\\s*([-0-9.eE]+),\\s*([-0-9.eE]+)")))
    for (int i = 0; i < 4; ++i) p.border[i] = std::stod(m[i + 1]);
  return p;
}

cairo_surface_t* LoadPng(const std::string& path) {
  cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    throw Failure(path + ": cannot read the PNG");
  }
  return s;
}

std::string Stem(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
  return file.substr(0, file.rfind('.'));
}

void Grayscale(cairo_surface_t* surface) {
  cairo_surface_flush(surface);
  unsigned char* data = cairo_image_surface_get_data(surface);
  const int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(y) * stride);
    for (int x = 0; x < w; ++x) {
      const uint32_t p = row[x];
      const double r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
      const auto l = static_cast<uint32_t>(std::lround(0.299 * r + 0.587 * g + 0.114 * b));
      row[x] = (p & 0xff000000u) | (l << 16) | (l << 8) | l;
    }
  }
  cairo_surface_mark_dirty(surface);
}

void Checkerboard(cairo_t* cr, double x, double y, double w, double h) {
  cairo_save(cr);
  cairo_rectangle(cr, x, y, w, h);
  cairo_clip(cr);
  const double cell = 8;
  for (double cy = y; cy < y + h; cy += cell)
    for (double cx = x; cx < x + w; cx += cell) {
      const bool dark = (static_cast<int>((cx - x) / cell) + static_cast<int>((cy - y) / cell)) % 2;
      cairo_set_source_rgb(cr, dark ? 0.62 : 0.74, dark ? 0.64 : 0.76, dark ? 0.68 : 0.80);
      cairo_rectangle(cr, cx, cy, cell, cell);
      cairo_fill(cr);
    }
  cairo_restore(cr);
}

// Draws img over the rect (0, 0, dx[3], dy[3]) in nine patches: source cuts sx, sy to destination cuts
// dx, dy (all zero borders make it one stretched patch).
void Patches(cairo_t* cr, cairo_surface_t* img, const double sx[4], const double sy[4], const double dx[4],
             const double dy[4]) {
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col) {
      const double sw = sx[col + 1] - sx[col], sh = sy[row + 1] - sy[row];
      const double dw = dx[col + 1] - dx[col], dh = dy[row + 1] - dy[row];
      if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) continue;
      cairo_save(cr);
      cairo_rectangle(cr, dx[col], dy[row], dw, dh);
      cairo_clip(cr);
      cairo_translate(cr, dx[col], dy[row]);
      cairo_scale(cr, dw / sw, dh / sh);
      cairo_set_source_surface(cr, img, -sx[col], -sy[row]);
      cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
      cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
      cairo_paint(cr);
      cairo_restore(cr);
    }
}

int Sheet(const std::vector<std::string>& args) {
  if (args.size() < 2) throw Failure("sheet: usage: sheet <out.png> <scale> [--gray] [--section T] <png>...");
  const std::string out = args[0];
  const double scale = std::stod(args[1]);
  bool gray = false;
  struct Item {
    std::string section, path;
  };
  std::vector<Item> items;
  for (size_t i = 2; i < args.size(); ++i) {
    if (args[i] == "--gray") gray = true;
    else if (args[i] == "--section" && i + 1 < args.size()) items.push_back({args[++i], ""});
    else items.push_back({"", args[i]});
  }
  const double sheetWidth = 1600, pad = 14, labelHeight = 16, sectionHeight = 34;
  // Lays out twice: once to measure, once to draw.
  auto layout = [&](cairo_t* cr) {
    double x = pad, y = pad, rowHeight = 0;
    for (const Item& item : items) {
      if (!item.section.empty()) {
        y += rowHeight + (x > pad ? pad : 0);
        x = pad;
        rowHeight = 0;
        if (cr) {
          cairo_set_source_rgb(cr, 0.95, 0.95, 0.98);
          cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
          cairo_set_font_size(cr, 20);
          cairo_move_to(cr, x, y + 24);
          cairo_show_text(cr, item.section.c_str());
        }
        y += sectionHeight;
        continue;
      }
      cairo_surface_t* img = LoadPng(item.path);
      const double w = std::ceil(cairo_image_surface_get_width(img) * scale);
      const double h = std::ceil(cairo_image_surface_get_height(img) * scale);
      const double cellW = std::max(w, 90.0);
      if (x + cellW > sheetWidth - pad && x > pad) {
        x = pad;
        y += rowHeight + pad;
        rowHeight = 0;
      }
      if (cr) {
        Checkerboard(cr, x, y, cellW, h);
        cairo_save(cr);
        cairo_translate(cr, x + (cellW - w) / 2, y);
        cairo_scale(cr, scale, scale);
        cairo_set_source_surface(cr, img, 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
        cairo_paint(cr);
        cairo_restore(cr);
        cairo_set_source_rgb(cr, 0.85, 0.87, 0.9);
        cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
        cairo_set_font_size(cr, 11);
        cairo_move_to(cr, x, y + h + 12);
        cairo_show_text(cr, Stem(item.path).c_str());
      }
      cairo_surface_destroy(img);
      x += cellW + pad;
      rowHeight = std::max(rowHeight, h + labelHeight);
    }
    return y + rowHeight + pad;
  };
  const double height = layout(nullptr);
  cairo_surface_t* surface =
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(sheetWidth), static_cast<int>(std::ceil(height)));
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgb(cr, 0.16, 0.17, 0.22);
  cairo_paint(cr);
  layout(cr);
  cairo_destroy(cr);
  if (gray) Grayscale(surface);
  WritePng(surface, out);
  cairo_surface_destroy(surface);
  return 0;
}

// A canvas image on the 1080 x 1920 reference canvas: its rect from (left, bottom), canvas units,
// stretched in nine patches, tinted by #rrggbbaa, the fraction share of its width drawn from the left.
void DrawUi(cairo_t* cr, int width, const std::string& png, double left, double bottom, double w, double h,
            const std::string& tint, double share) {
  cairo_surface_t* img = LoadPng(png);
  const Placement p = ReadPlacement(png);
  const double k = width / 1080.0;  // the canvas matches the reference at 9:16
  const double top = 1920 - bottom - h;
  const double iw = cairo_image_surface_get_width(img), ih = cairo_image_surface_get_height(img);
  // Nine patches: a border of b pixels is b canvas units wide (100 pixels per unit, as the canvas).
  const double bl = p.border[0], bb = p.border[1], br = p.border[2], bt = p.border[3];
  const double sx[4] = {0, bl, iw - br, iw}, sy[4] = {0, bt, ih - bb, ih};
  const double dx[4] = {0, bl, w - br, w}, dy[4] = {0, bt, h - bb, h};
  cairo_save(cr);
  cairo_translate(cr, left * k, top * k);
  cairo_scale(cr, k, k);
  cairo_rectangle(cr, 0, 0, w * share, h);
  cairo_clip(cr);
  if (tint.size() == 9 && tint[0] == '#') {
    const unsigned long c = std::stoul(tint.substr(1), nullptr, 16);
    cairo_push_group(cr);
    Patches(cr, img, sx, sy, dx, dy);
    cairo_pattern_t* mask = cairo_pop_group(cr);
    // Multiply tint of a white piece: its shape in the tint colour, its greys darkening it.
    cairo_push_group(cr);
    cairo_set_source(cr, mask);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_MULTIPLY);
    cairo_set_source_rgb(cr, ((c >> 24) & 255) / 255.0, ((c >> 16) & 255) / 255.0, ((c >> 8) & 255) / 255.0);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_DEST_IN);
    cairo_set_source(cr, mask);
    cairo_paint(cr);
    cairo_pattern_t* tinted = cairo_pop_group(cr);
    cairo_set_source(cr, tinted);
    cairo_paint_with_alpha(cr, (c & 255) / 255.0);
    cairo_pattern_destroy(tinted);
    cairo_pattern_destroy(mask);
  } else {
    Patches(cr, img, sx, sy, dx, dy);
  }
  cairo_restore(cr);
  cairo_surface_destroy(img);
}

// A palette colour ("#rrggbb", "#rrggbbaa" or [r, g, b(, a)]) as #rrggbbaa.
std::string TintOf(const nlohmann::json& v, const std::string& where) {
  if (v.is_string()) {
    std::string s = v.get<std::string>();
    return s.size() == 7 ? s + "ff" : s;
  }
  if (!v.is_array() || v.size() < 3) throw Failure(where + ": not a colour");
  char hex[10];
  const auto byte = [&](size_t i) { return static_cast<int>(std::lround((i < v.size() ? v[i].get<double>() : 1.0) * 255)); };
  std::snprintf(hex, sizeof hex, "#%02x%02x%02x%02x", byte(0), byte(1), byte(2), byte(3));
  return hex;
}

nlohmann::json ReadJson(const std::string& path) {
  try {
    return nlohmann::json::parse(ReadFile(path));
  } catch (const nlohmann::json::parse_error& e) {
    throw Failure(path + ": not valid JSON: " + e.what());
  }
}

// Draws the image of one object of a screen layout (assets/layouts, see src/scenes/Layout.h) where the
// game puts it: its rect follows the parents' anchors, pivots, positions and sizes down from the canvas.
void DrawLayoutObject(cairo_t* cr, int width, const std::string& file, const std::string& palettePath,
                      const std::string& sprites, const std::string& wanted, const std::string& spriteOverride,
                      double fill) {
  const nlohmann::json layout = ReadJson(file);
  const nlohmann::json palette = ReadJson(palettePath).at("colors");
  struct Box {
    double x, y, w, h;
  };
  std::map<std::string, Box> boxes;  // path -> rect, canvas units from the bottom-left corner
  std::map<std::string, std::string> paths;  // name -> path (the last of that name)
  for (const auto& o : layout.at("objects")) {
    const std::string name = o.at("name");
    std::string parent = o.value("parent", std::string());
    if (!parent.empty() && !boxes.count(parent)) {
      if (!paths.count(parent)) throw Failure(file + ": object " + name + ": parent " + parent + " not found");
      parent = paths[parent];
    }
    const Box p = parent.empty() ? Box{0, 0, 1080, 1920} : boxes[parent];
    Box b = p;
    if (!o.value("stretch", false)) {
      const auto anchor = o.at("anchor"), size = o.at("size");
      const auto pivot = o.value("pivot", anchor);
      const auto pos = o.value("position", nlohmann::json::array({0, 0}));
      const double px = p.x + anchor[0].get<double>() * p.w + pos[0].get<double>();
      const double py = p.y + anchor[1].get<double>() * p.h + pos[1].get<double>();
      b = {px - pivot[0].get<double>() * size[0].get<double>(), py - pivot[1].get<double>() * size[1].get<double>(),
           size[0].get<double>(), size[1].get<double>()};
    }
    const std::string path = parent.empty() ? name : parent + "/" + name;
    boxes[path] = b;
    paths[name] = path;
    const bool match = path == wanted || (path.size() > wanted.size() &&
                                          path.compare(path.size() - wanted.size() - 1, std::string::npos, "/" + wanted) == 0);
    if (!match) continue;
    const nlohmann::json image = o.value("image", nlohmann::json::object());
    const std::string sprite = spriteOverride.empty() ? image.value("sprite", std::string()) : spriteOverride;
    if (sprite.empty()) throw Failure(file + ": object " + wanted + " has no sprite to draw");
    std::string tint;
    if (image.contains("color")) {
      const std::string colour = image["color"];
      if (!palette.contains(colour)) throw Failure(palettePath + ": no colour " + colour);
      tint = TintOf(palette[colour], palettePath);
    }
    DrawUi(cr, width, sprites + "/" + sprite + ".png", b.x, b.y, b.w, b.h, tint, fill < 0 ? 1 : fill);
    return;
  }
  throw Failure(file + ": no object " + wanted);
}

// Layout lines (a line starting with # is a comment):
//   window <width> <height>                  the frame, in pixels (9:16 at 540 x 960)
//   camera <centreY> <halfHeight>            orthographic camera over world x = 0
//   fill #rrggbb                             paints the whole frame
//   sprite <png> <x> <y> [rotation] [flip]   a world sprite: pivot at (x, y), rotation in degrees
//                                            counter-clockwise, flip 1 mirrors it (facing left)
//   child <png> <x> <y> [rotation]           a sprite at local (x, y) of the last sprite line (mirrored with it)
//   ui <png> <anchorX> <anchorY> <offsetX> <offsetY> <width> <height> [#rrggbbaa]
//                                            a canvas image on the 1080 x 1920 reference canvas, its
//                                            pivot at its anchor, stretched to the rect, tinted
//   layout <file> <palette> <sprites> <object> [sprite=<name>] [fill=<x>]
//                                            the image of an object of a screen layout where the game
//                                            puts it (its sprite from <sprites>/<name>.png, its tint from
//                                            the palette), optionally another sprite or a partial fill
int Scene(const std::string& out, const std::string& layoutPath, bool gray) {
  std::istringstream lines(ReadFile(layoutPath));
  std::string line;
  int width = 540, height = 960;
  double camY = 5.5, halfH = 10.67;
  double parentX = 0, parentY = 0;  // the last sprite line, which child lines hang from
  int parentFlip = 0;
  cairo_surface_t* surface = nullptr;
  cairo_t* cr = nullptr;
  auto ensure = [&] {
    if (surface) return;
    surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint(cr);
  };
  int number = 0;
  while (std::getline(lines, line)) {
    ++number;
    if (const size_t first = line.find_first_not_of(" \t"); first == std::string::npos || line[first] == '#') continue;
    std::istringstream in(line);
    std::string kind;
    if (!(in >> kind)) continue;
    const std::string where = layoutPath + ":" + std::to_string(number);
    if (kind == "window") {
      in >> width >> height;
    } else if (kind == "fill") {
      ensure();
      std::string hex;
      in >> hex;
      const unsigned long c = std::stoul(hex.substr(1), nullptr, 16);
      cairo_set_source_rgb(cr, ((c >> 16) & 255) / 255.0, ((c >> 8) & 255) / 255.0, (c & 255) / 255.0);
      cairo_paint(cr);
    } else if (kind == "camera") {
      in >> camY >> halfH;
    } else if (kind == "sprite" || kind == "child") {
      ensure();
      std::string png;
      double x = 0, y = 0, rot = 0;
      int flip = 0;
      if (!(in >> png >> x >> y)) throw Failure(where + ": " + kind + " <png> <x> <y> [rotation] [flip]");
      in >> rot >> flip;
      if (kind == "child") {
        x = parentX + (parentFlip ? -x : x);
        y += parentY;
        flip = parentFlip;
        if (parentFlip) rot = -rot;
      } else {
        parentX = x;
        parentY = y;
        parentFlip = flip;
      }
      const Placement p = ReadPlacement(png);
      cairo_surface_t* img = LoadPng(png);
      const double pxPerUnit = height / (2 * halfH);
      const double w = cairo_image_surface_get_width(img), h = cairo_image_surface_get_height(img);
      cairo_save(cr);
      cairo_translate(cr, width / 2.0 + x * pxPerUnit, height / 2.0 - (y - camY) * pxPerUnit);
      cairo_rotate(cr, -rot * M_PI / 180.0);
      const double s = pxPerUnit / p.ppu;
      cairo_scale(cr, flip ? -s : s, s);
      cairo_set_source_surface(cr, img, -p.pivotX * w, -(1 - p.pivotY) * h);
      cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
      cairo_paint(cr);
      cairo_restore(cr);
      cairo_surface_destroy(img);
    } else if (kind == "ui") {
      ensure();
      std::string png, tint;
      double ax, ay, ox, oy, w, h;
      if (!(in >> png >> ax >> ay >> ox >> oy >> w >> h)) throw Failure(where + ": ui <png> ax ay ox oy w h [#tint]");
      in >> tint;
      DrawUi(cr, width, png, ax * 1080 + ox - ax * w, ay * 1920 + oy - ay * h, w, h, tint.size() == 9 ? tint : "", 1);
    } else if (kind == "layout") {
      ensure();
      std::string file, palette, sprites, object, option;
      if (!(in >> file >> palette >> sprites >> object))
        throw Failure(where + ": layout <file.layout.json> <palette.json> <sprite folder> <object> [sprite=<name>] [fill=<x>]");
      std::string sprite;
      double fill = -1;
      while (in >> option) {
        if (option.rfind("sprite=", 0) == 0) sprite = option.substr(7);
        else if (option.rfind("fill=", 0) == 0) fill = std::stod(option.substr(5));
        else throw Failure(where + ": unknown option \"" + option + "\"");
      }
      DrawLayoutObject(cr, width, file, palette, sprites, object, sprite, fill);
    } else {
      throw Failure(where + ": unknown line kind \"" + kind + "\"");
    }
  }
  ensure();
  cairo_destroy(cr);
  if (gray) Grayscale(surface);
  WritePng(surface, out);
  cairo_surface_destroy(surface);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  try {
    if (args.size() == 5 && args[0] == "render") return Render(args[1], args[2], args[3], args[4]);
    if (args.size() >= 3 && args[0] == "sheet") return Sheet({args.begin() + 1, args.end()});
    if ((args.size() == 3 || args.size() == 4) && args[0] == "scene")
      return Scene(args[1], args[2], args.size() == 4 && args[3] == "--gray");
  } catch (const std::exception& e) {
    std::fprintf(stderr, "zorblast-artgen: error: %s\n", e.what());
    return 1;
  }
  std::fprintf(stderr,
               "usage: zorblast-artgen render <style.css> <in.svg> <out.png> <out.sprite.json>\n"
               "       zorblast-artgen sheet <out.png> <scale> [--gray] [--section <title>] <png>...\n"
               "       zorblast-artgen scene <out.png> <layout.txt> [--gray]\n");
  return 2;
}
