// Fill amounts: clamping and the part of the rect a linear fill covers.
#include <cmath>

#include "UiFixture.h"

namespace uitest {
namespace {

using UiImage = UiFixture;

// Checks that the fill amount is kept within 0 to 1, and which strip of a rect a linear fill
// leaves. One image serves all rows, so each row sets type, method and origin anew.
TEST_F(UiImage, FillAmountIsClampedAndCutsTheRectFromItsOrigin) {
  Image& img = Scene::Active().Create("gauge").AddComponent<Image>();
  const struct {
    float set, stored;
  } amounts[] = {{-0.5f, 0}, {0.25f, 0.25f}, {1.5f, 1}, {NAN, 0}};
  // NaN needs its own row because it fails every ordered comparison, so a plain clamp could let it
  // through; it must be stored as 0.
  for (const auto& a : amounts) {
    img.SetFillAmount(a.set);
    EXPECT_EQ(img.fillAmount(), a.stored) << a.set;
  }

  const Rect r{10, 20, 200, 100};
  const struct {
    const char* what;
    Image::Type type;
    Image::FillMethod method;
    int origin;
    Rect expected;
  } cuts[] = {
      {"from the left", Image::Type::Filled, Image::FillMethod::Horizontal, Image::Left, {10, 20, 50, 100}},
      {"from the right", Image::Type::Filled, Image::FillMethod::Horizontal, Image::Right, {160, 20, 50, 100}},
      {"from the bottom", Image::Type::Filled, Image::FillMethod::Vertical, Image::Bottom, {10, 20, 200, 25}},
      {"from the top", Image::Type::Filled, Image::FillMethod::Vertical, Image::Top, {10, 95, 200, 25}},
      {"radial keeps the rect", Image::Type::Filled, Image::FillMethod::Radial360, 0, r},
      {"not a filled image", Image::Type::Sliced, Image::FillMethod::Horizontal, Image::Left, r},
  };
  // A quarter of the 200 width is 50, so a fill from the right starts at 10 + 150 = 160. A quarter
  // of the 100 height is 25, so one from the top starts at 20 + 75 = 95. The last two rows keep
  // the whole rect despite this amount.
  img.SetFillAmount(0.25f);
  for (const auto& c : cuts) {
    img.type = c.type;
    img.fillMethod = c.method;
    img.fillOrigin = c.origin;
    EXPECT_EQ(img.FilledRect(r), c.expected) << c.what;
  }
}

}  // namespace
}  // namespace uitest
