// A UI image: a bundle sprite drawn in its RectTransform, tinted, optionally filled partially (gauges,
// cooldown rings). Without a sprite it draws its colour as a plain rectangle.
#pragma once
#include <string>

#include "platform/ui/Graphic.h"

namespace engine::ui {

class Image : public Graphic {
 public:
  enum class Type { Simple, Sliced, Filled };
  enum class FillMethod { Horizontal, Vertical, Radial360 };
  // fillOrigin values per method.
  enum OriginHorizontal { Left = 0, Right = 1 };
  enum OriginVertical { Bottom = 0, Top = 1 };
  enum Origin360 { Radial360Bottom = 0, Radial360Right = 1, Radial360Top = 2, Radial360Left = 3 };

  Image() : Graphic(GraphicKind::Image, true) {}

  const std::string& sprite() const { return sprite_; }
  void SetSprite(std::string name) { sprite_ = std::move(name); }
  // 0..1 share drawn when the image is a filled one; clamped, NaN reads as 0.
  float fillAmount() const { return fillAmount_; }
  void SetFillAmount(float f) { fillAmount_ = f > 0 ? (f < 1 ? f : 1) : 0; }

  Type type = Type::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  // The edge (or, for radial fills, the direction from the centre) the fill grows from; see above.
  int fillOrigin = 0;
  // Radial fills only: the direction the filled sector grows in.
  bool fillClockwise = true;

  // The part of r that a horizontal or vertical fill covers; r itself for any other image.
  Rect FilledRect(Rect r) const;

 private:
  std::string sprite_;
  float fillAmount_ = 1.0f;
};

}  // namespace engine::ui
