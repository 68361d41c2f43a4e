// Line charts for the simulator's report: SVG text, and a PNG rasterised from it with librsvg.
#pragma once
#include <string>
#include <utility>
#include <vector>

namespace sim {

struct Series {
  std::string label;
  std::string color;  // an SVG colour
  bool dashed = false;
  std::vector<std::pair<double, double>> points;  // (x, y), x ascending
};

// A vertical line across the plot at x, labelled at its top.
struct Marker {
  double x = 0;
  std::string label;
  bool dashed = false;
};

struct Chart {
  std::string title, xLabel, yLabel;
  std::vector<Series> series;
  double yMax = 0;  // 0: from the data
  std::vector<Marker> markers;  // beyond the data's range: left out
};

// The chart as an SVG document, 800x480; the same chart gives the same text.
std::string ChartSvg(const Chart& chart);
// Rasterises an SVG document to a PNG file; false with a reason on failure.
bool WritePng(const std::string& svg, const std::string& path, std::string* error);

}  // namespace sim
