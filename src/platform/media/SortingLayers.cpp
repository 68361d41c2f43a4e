/*
 * Holds the process-wide list of layer names, whose order is the drawing order, and turns a name
 * into its position there.
 */
#include "platform/media/SortingLayers.h"

#include <algorithm>

namespace engine {
namespace {
std::vector<std::string>& Layers() {
  static std::vector<std::string> layers{"Default"};
  return layers;
}
}  // namespace

void SortingLayers::Set(std::vector<std::string> backToFront) {
  if (std::find(backToFront.begin(), backToFront.end(), "Default") == backToFront.end())
    backToFront.insert(backToFront.begin(), "Default");
  Layers() = std::move(backToFront);
}

const std::vector<std::string>& SortingLayers::names() { return Layers(); }

int SortingLayers::IndexOf(std::string_view name) {
  const auto& l = Layers();
  auto it = std::find(l.begin(), l.end(), name);
  // Set() and the initial list both guarantee a "Default" entry, so this search succeeds.
  if (it == l.end()) it = std::find(l.begin(), l.end(), "Default");
  return static_cast<int>(it - l.begin());
}

}  // namespace engine
