// A UI image: a bundle sprite drawn in its RectTransform, tinted, optionally filled partially.
#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace engine::ui {

class Image : public Component {
 public:
  const std::string& sprite() const { return sprite_; }
  void SetSprite(std::string name) { sprite_ = std::move(name); }
  Color color() const { return color_; }
  void SetColor(Color c) { color_ = c; }
  // 0..1 share drawn when the image is a filled one (gauges).
  float fillAmount() const { return fillAmount_; }
  void SetFillAmount(float f) { fillAmount_ = f < 0 ? 0 : (f > 1 ? 1 : f); }

 protected:
  bool WantsUpdate() const override { return false; }

 private:
  std::string sprite_;
  Color color_ = Color::white();
  float fillAmount_ = 1.0f;
};

}  // namespace engine::ui
