/*
 * Turns a Chart into SVG text and rasterises such text to a PNG file. ChartSvg first settles the
 * axis ranges, then appends elements from back to front, because SVG paints in document order:
 * background, grid, markers, frame, and last the curves with their legend. No state is kept
 * between calls, so the text depends on the chart alone. WritePng works from finished SVG text and
 * shares only the canvas size with ChartSvg.
 */
#include "app/sim/Plot.h"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace sim {
namespace {
// The margins leave a plot area of 560 by 385. ChartSvg's root and background elements repeat kW
// and kH as literals, so a new canvas size has to be entered there too.
constexpr double kW = 800, kH = 480, kLeft = 70, kRight = 170, kTop = 40, kBottom = 55;

std::string Num(double v) {
  char b[32];
  std::snprintf(b, sizeof b, "%.1f", v);
  return b;
}

// Covers text between tags. Quotes pass unchanged, so the result is not meant for attribute
// values.
std::string Escape(const std::string& s) {
  std::string o;
  for (char c : s) {
    if (c == '<') o += "&lt;";
    else if (c == '>') o += "&gt;";
    else if (c == '&') o += "&amp;";
    else o += c;
  }
  return o;
}

// A round step that gives about five grid lines up to max.
double Step(double max) {
  // max must be above zero for the logarithm. For 120, raw is 24 and p is 10; 10 and 20 are too
  // small, so the step is 25.
  const double raw = max / 5;
  const double p = std::pow(10.0, std::floor(std::log10(raw)));
  for (double m : {1.0, 2.0, 2.5, 5.0, 10.0})
    if (raw <= m * p) return m * p;
  // Reached only if rounding in the logarithm leaves p slightly too small.
  return 10 * p;
}

std::string Label(double v) {
  char b[32];
  // Grid values come from repeated addition, so a whole number may arrive slightly off; the
  // tolerance still prints it as whole.
  if (std::fabs(v - std::round(v)) < 1e-9) std::snprintf(b, sizeof b, "%.0f", v);
  else std::snprintf(b, sizeof b, "%.2g", v);
  return b;
}
}  // namespace

std::string ChartSvg(const Chart& c) {
  // Starting xMax at 1 keeps the x range positive for a chart without points.
  double xMax = 1, yMax = c.yMax;
  for (const Series& s : c.series)
    for (const auto& [x, y] : s.points) {
      xMax = std::max(xMax, x);
      if (c.yMax <= 0) yMax = std::max(yMax, y);
    }
  // No points, or nothing above zero: Step and py need a positive range.
  if (yMax <= 0) yMax = 1;
  const double xStep = Step(xMax), yStep = Step(yMax);
  // The axis ends on a grid line: 120 with step 25 becomes 125. The small subtraction keeps an
  // exact multiple from gaining another step through rounding.
  xMax = std::ceil(xMax / xStep - 1e-9) * xStep;
  yMax = std::ceil(yMax / yStep - 1e-9) * yStep;
  const double pw = kW - kLeft - kRight, ph = kH - kTop - kBottom;
  // x runs from 70 to 630. SVG's y grows downwards, so py puts 0 at 425 and yMax at 40.
  auto px = [&](double x) { return kLeft + x / xMax * pw; };
  auto py = [&](double y) { return kTop + ph - y / yMax * ph; };

  std::string o = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"800\" height=\"480\" viewBox=\"0 0 800 480\" "
                  "font-family=\"sans-serif\" font-size=\"13\">\n";
  o += "<rect width=\"800\" height=\"480\" fill=\"#ffffff\"/>\n";
  o += "<text x=\"" + Num(kLeft) + "\" y=\"24\" font-size=\"16\" font-weight=\"bold\">" + Escape(c.title) + "</text>\n";
  // The margin keeps the last grid line when the summed steps land just above yMax.
  for (double y = 0; y <= yMax + 1e-9; y += yStep) {
    o += "<line x1=\"" + Num(kLeft) + "\" y1=\"" + Num(py(y)) + "\" x2=\"" + Num(kLeft + pw) + "\" y2=\"" + Num(py(y)) +
         "\" stroke=\"#dddddd\"/>\n";
    o += "<text x=\"" + Num(kLeft - 6) + "\" y=\"" + Num(py(y) + 4) + "\" text-anchor=\"end\">" + Label(y) + "</text>\n";
  }
  for (double x = 0; x <= xMax + 1e-9; x += xStep) {
    o += "<line x1=\"" + Num(px(x)) + "\" y1=\"" + Num(kTop) + "\" x2=\"" + Num(px(x)) + "\" y2=\"" + Num(kTop + ph) +
         "\" stroke=\"#eeeeee\"/>\n";
    o += "<text x=\"" + Num(px(x)) + "\" y=\"" + Num(kTop + ph + 18) + "\" text-anchor=\"middle\">" + Label(x) +
         "</text>\n";
  }
  // Counts drawn markers only, so a skipped one does not upset the alternation. Solid labels sit
  // at 52 or 64, dashed ones at 76 or 88.
  int shown = 0;
  for (const Marker& m : c.markers) {
    if (m.x < 0 || m.x > xMax) continue;
    const std::string dash = m.dashed ? " stroke-dasharray=\"3 3\"" : "";
    o += "<line x1=\"" + Num(px(m.x)) + "\" y1=\"" + Num(kTop) + "\" x2=\"" + Num(px(m.x)) + "\" y2=\"" +
         Num(kTop + ph) + "\" stroke=\"#999999\"" + dash + "/>\n";
    // Alternate heights, dashed ones lower, so that the labels of close levels stay apart.
    o += "<text x=\"" + Num(px(m.x) + 2) + "\" y=\"" + Num(kTop + 12 + (shown++ % 2) * 12 + (m.dashed ? 24 : 0)) +
         "\" font-size=\"10\" fill=\"#666666\">" + Escape(m.label) + "</text>\n";
  }
  o += "<rect x=\"" + Num(kLeft) + "\" y=\"" + Num(kTop) + "\" width=\"" + Num(pw) + "\" height=\"" + Num(ph) +
       "\" fill=\"none\" stroke=\"#333333\"/>\n";
  o += "<text x=\"" + Num(kLeft + pw / 2) + "\" y=\"" + Num(kH - 12) + "\" text-anchor=\"middle\">" + Escape(c.xLabel) +
       "</text>\n";
  o += "<text transform=\"translate(18 " + Num(kTop + ph / 2) + ") rotate(-90)\" text-anchor=\"middle\">" +
       Escape(c.yLabel) + "</text>\n";
  double legendY = kTop + 10;
  for (const Series& s : c.series) {
    const std::string dash = s.dashed ? " stroke-dasharray=\"7 4\"" : "";
    if (!s.points.empty()) {
      o += "<polyline fill=\"none\" stroke=\"" + s.color + "\" stroke-width=\"2\"" + dash + " points=\"";
      for (size_t i = 0; i < s.points.size(); ++i) {
        if (i) o += ' ';
        // Values above a fixed yMax run along the top edge instead of leaving the plot.
        o += Num(px(s.points[i].first)) + "," + Num(py(std::min(s.points[i].second, yMax)));
      }
      o += "\"/>\n";
    }
    const double lx = kLeft + pw + 12;
    o += "<line x1=\"" + Num(lx) + "\" y1=\"" + Num(legendY) + "\" x2=\"" + Num(lx + 24) + "\" y2=\"" + Num(legendY) +
         "\" stroke=\"" + s.color + "\" stroke-width=\"2\"" + dash + "/>\n";
    o += "<text x=\"" + Num(lx + 30) + "\" y=\"" + Num(legendY + 4) + "\">" + Escape(s.label) + "</text>\n";
    legendY += 20;
  }
  o += "</svg>\n";
  return o;
}

bool WritePng(const std::string& svg, const std::string& path, std::string* error) {
  GError* err = nullptr;
  RsvgHandle* handle =
      rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), static_cast<gsize>(svg.size()), &err);
  if (!handle) {
    if (error) *error = std::string("not a valid SVG: ") + (err ? err->message : "unknown error");
    g_clear_error(&err);
    return false;
  }
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(kW), static_cast<int>(kH));
  cairo_t* cr = cairo_create(surface);
  const RsvgRectangle viewport{0, 0, kW, kH};
  const bool drawn = rsvg_handle_render_document(handle, cr, &viewport, &err);
  cairo_destroy(cr);
  g_object_unref(handle);
  bool ok = drawn;
  // The message belongs to err, so it is copied before g_clear_error frees it.
  if (!drawn && error) *error = std::string("cannot draw the chart: ") + (err ? err->message : "unknown error");
  g_clear_error(&err);
  if (ok) {
    cairo_surface_flush(surface);
    if (cairo_surface_write_to_png(surface, path.c_str()) != CAIRO_STATUS_SUCCESS) {
      ok = false;
      if (error) *error = "cannot write " + path;
    }
  }
  cairo_surface_destroy(surface);
  return ok;
}

}  // namespace sim
