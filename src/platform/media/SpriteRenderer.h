// Draws a sprite of the asset bundle at its object's transform. Renderers draw the list DrawOrder()
// returns, back to front.
#pragma once
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace engine {

class SpriteRenderer : public Component {
 public:
  SpriteRenderer();
  ~SpriteRenderer() override;

  // The sprite by its bundle name; empty draws nothing.
  const std::string& sprite() const { return sprite_; }
  void SetSprite(std::string name) { sprite_ = std::move(name); }
  Color color() const { return color_; }
  void SetColor(Color c) { color_ = c; }
  bool flipX = false;
  bool flipY = false;
  // One of SortingLayers::names(); any other name sorts as "Default".
  std::string sortingLayerName = "Default";
  int sortingOrder = 0;

  // Simple draws the sprite at its own size; Sliced stretches a nine-slice sprite to `size`, keeping
  // its borders.
  enum class DrawMode { Simple, Sliced };
  DrawMode drawMode = DrawMode::Simple;
  // World units, before the transform's scale; used by Sliced.
  Vector2 size{1, 1};

  // The renderers that draw this frame (active and enabled, with a sprite, not fully transparent), back
  // to front: by sorting layer, then sortingOrder, then creation order.
  static std::vector<SpriteRenderer*> DrawOrder();

 protected:
  bool WantsUpdate() const override { return false; }

 private:
  std::string sprite_;
  Color color_ = Color::white();
};

}  // namespace engine
