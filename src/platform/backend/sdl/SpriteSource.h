// Where the window renderer gets bundle sprites from. The application wires it to its asset bundle, tests
// to a bundle of their own; the engine layer does not know which bundle the game opens.
#pragma once
#include <functional>
#include <memory>
#include <string_view>

namespace engine {

struct Sprite;

// The sprite of that name; null when there is none (yet: a bundle may still be opening).
using SpriteSource = std::function<std::shared_ptr<const Sprite>(std::string_view name)>;

}  // namespace engine
