// The sorting layers sprites draw in, back to front. The scene wiring sets the list once at start-up
// (for example Background, Default, Character, Hero, Effect, UI); until then it holds only "Default".
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class SortingLayers {
 public:
  // Replaces the list. "Default" is added at the front when missing, so that every name has a place.
  static void Set(std::vector<std::string> backToFront);
  static const std::vector<std::string>& names();
  // Position of a layer in the list; a name that is not in it sorts as "Default".
  static int IndexOf(std::string_view name);
};

}  // namespace engine
