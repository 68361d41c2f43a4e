// Rect layout from anchors, pivot and the transform under a scaled canvas, and the canvas scale factor.
#include <cmath>

#include "UiFixture.h"

namespace uitest {
namespace {

void ExpectRectNear(const Rect& actual, const Rect& expected, const char* what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
  EXPECT_NEAR(actual.width, expected.width, 1e-3f) << what;
  EXPECT_NEAR(actual.height, expected.height, 1e-3f) << what;
}

struct LayoutCase {
  const char* what;
  Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
  Vector3 localPosition, localScale;
  Rect canvasRect;  // expected, in canvas units from the canvas's bottom-left corner
};

using UiLayout = UiFixture;

// A 540x960 screen halves the 1080x1920 reference. The panel is 600x800 units, centred 100 right of and
// 200 below the canvas centre: it spans x 340..940, y 360..1160.
TEST_F(UiLayout, RectFollowsAnchorsPivotAndTransformUnderAScaledCanvas) {
  const Vector3 one{1, 1, 1}, none{};
  const LayoutCase cases[] = {
      {"centred", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {}, {100, 50}, none, one, {590, 735, 100, 50}},
      {"stretched with insets", {0, 0}, {1, 1}, {.5f, .5f}, {}, {-40, -60}, none, one, {360, 390, 560, 740}},
      {"bottom-left corner", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, none, one, {350, 380, 100, 50}},
      {"top-right corner", {1, 1}, {1, 1}, {1, 1}, {-10, -20}, {100, 50}, none, one, {830, 1090, 100, 50}},
      {"top bar", {0, 1}, {1, 1}, {.5f, 1}, {}, {0, 100}, none, one, {340, 1060, 600, 100}},
      {"stretched, pivot at the left", {0, .5f}, {1, .5f}, {0, .5f}, {10, 0}, {-100, 50}, none, one,
       {350, 735, 500, 50}},
      {"pivot at bottom-right", {.5f, .5f}, {.5f, .5f}, {1, 0}, {}, {100, 50}, none, one, {540, 760, 100, 50}},
      {"local position offsets", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {}, {100, 50}, {30, 40, 0}, one,
       {620, 775, 100, 50}},
      {"local scale about pivot", {0, 0}, {0, 0}, {0, 0}, {}, {100, 50}, none, {2, 2, 1}, {340, 360, 200, 100}},
  };
  Screen::SetSize(540, 960);
  Canvas& canvas = MakeCanvas();
  GameObject& panel = Scene::Active().Create("panel", &canvas.transform());
  RectTransform& prt = panel.AddComponent<RectTransform>();
  prt.anchoredPosition = {100, -200};
  prt.sizeDelta = {600, 800};
  for (const LayoutCase& c : cases) {
    GameObject& go = Scene::Active().Create(c.what, &panel.transform());
    RectTransform& rt = go.AddComponent<RectTransform>();
    rt.anchorMin = c.anchorMin;
    rt.anchorMax = c.anchorMax;
    rt.pivot = c.pivot;
    rt.anchoredPosition = c.anchoredPosition;
    rt.sizeDelta = c.sizeDelta;
    go.transform().SetLocalPosition(c.localPosition);
    go.transform().SetLocalScale(c.localScale);
    ExpectRectNear(rt.canvasRect(), c.canvasRect, c.what);
    const Rect& e = c.canvasRect;
    ExpectRectNear(rt.screenRect(), {e.x / 2, e.y / 2, e.width / 2, e.height / 2}, c.what);
    // The own-units rect is unscaled and placed around the pivot.
    const Vector2 size{e.width / c.localScale.x, e.height / c.localScale.y};
    ExpectRectNear(rt.rect(), {-c.pivot.x * size.x, -c.pivot.y * size.y, size.x, size.y}, c.what);
  }

  // A scaled parent scales its children's placement and size about its own pivot (640, 760).
  panel.transform().SetLocalScale({0.5f, 0.5f, 1});
  ExpectRectNear(panel.transform().GetChild(2)->gameObject().GetComponent<RectTransform>()->canvasRect(),
                 {495, 570, 50, 25}, "under a half-scaled panel");
  // The canvas itself always covers the screen, whatever its own fields say.
  canvas.GetComponent<RectTransform>()->sizeDelta = {10, 10};
  ExpectRectNear(canvas.GetComponent<RectTransform>()->screenRect(), {0, 0, 540, 960}, "canvas");
}

struct ScaleCase {
  int width, height;
  float match;
  float scale;
};

using UiCanvas = UiFixture;

TEST_F(UiCanvas, ScaleFactorBlendsWidthAndHeightByMatch) {
  const ScaleCase cases[] = {
      {1080, 1920, 0.0f, 1.0f},     {540, 960, 0.3f, 0.5f},       {1920, 1080, 0.0f, 1920.0f / 1080},
      {1920, 1080, 1.0f, 0.5625f},  {1920, 1080, 0.5f, 1.0f},     {1080, 2400, 0.0f, 1.0f},
      {1080, 2400, 1.0f, 1.25f},    {1920, 1080, 2.0f, 0.5625f},  {1920, 1080, -1.0f, 1920.0f / 1080},
  };
  Canvas& canvas = MakeCanvas();
  Canvas& nested = MakeCanvas("nested", 0, &canvas.transform());
  nested.matchWidthOrHeight = 1.0f;  // ignored: a nested canvas uses its root's scale
  for (const ScaleCase& c : cases) {
    Screen::SetSize(c.width, c.height);
    canvas.matchWidthOrHeight = c.match;
    const std::string what = std::to_string(c.width) + "x" + std::to_string(c.height) + " match " +
                             std::to_string(c.match);
    EXPECT_NEAR(canvas.scaleFactor(), c.scale, 1e-4f) << what;
    EXPECT_NEAR(nested.scaleFactor(), c.scale, 1e-4f) << what;
    EXPECT_NEAR(canvas.size().x, c.width / c.scale, 1e-2f) << what;
    EXPECT_NEAR(canvas.size().y, c.height / c.scale, 1e-2f) << what;
  }
  EXPECT_TRUE(canvas.isRootCanvas());
  EXPECT_FALSE(nested.isRootCanvas());
  EXPECT_EQ(&nested.rootCanvas(), &canvas);
}

}  // namespace
}  // namespace uitest
