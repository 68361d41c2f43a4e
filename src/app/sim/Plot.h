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

struct Chart {
  std::string title, xLabel, yLabel;
  std::vector<Series> series;
  double yMax = 0;  // 0: from the data
};

// The chart as an SVG document, 800x480; the same chart gives the same text.
std::string ChartSvg(const Chart& chart);
// Rasterises an SVG document to a PNG file; false with a reason on failure.
bool WritePng(const std::string& svg, const std::string& path, std::string* error);

}  // namespace sim
