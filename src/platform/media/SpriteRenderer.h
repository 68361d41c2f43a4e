// Draws a sprite of the asset bundle at its object's transform.
#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace engine {

class SpriteRenderer : public Component {
 public:
  // The sprite by its bundle name; empty draws nothing.
  const std::string& sprite() const { return sprite_; }
  void SetSprite(std::string name) { sprite_ = std::move(name); }
  Color color() const { return color_; }
  void SetColor(Color c) { color_ = c; }
  bool flipX = false;
  bool flipY = false;
  std::string sortingLayerName = "Default";
  int sortingOrder = 0;

 protected:
  bool WantsUpdate() const override { return false; }

 private:
  std::string sprite_;
  Color color_ = Color::white();
};

}  // namespace engine
