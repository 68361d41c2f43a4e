// The window renderer's drawing rules, checked on the pixels of an offscreen software-rendered frame:
// sprite placement, mirroring, rotation, sorting, tint and alpha, viewports and the blur; UI images,
// nine-slices, fills, and text with its colours, alignment and wrapping.
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include <nlohmann/json.hpp>

#include "platform/Engine.h"
#include "platform/backend/sdl/ScreenCapture.h"
#include "platform/backend/sdl/SdlBackend.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/media/Camera.h"
#include "platform/media/PngWriter.h"
#include "platform/media/SortingLayers.h"
#include "platform/media/Sprite.h"
#include "platform/media/SpriteRenderer.h"
#include "platform/store/AssetBundle.h"
#include "platform/store/PackFile.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace {
using namespace engine;

// Each test places sprites or UI boxes through the fixture's helpers, draws one or more frames and
// compares pixels picked by hand with the expected colours. DrawFrame ticks the engine, asks for a
// capture, then renders; the picture lands in frame_, which At, Lit and LitIn read. World y points
// up while rows count down, so world (x, y) falls on pixel (100 + 20x, 100 - 20y): (-4, -3) is
// (20, 160). UiBox and Label already take frame pixels. The scene is global, so the fixture resets
// the engine before and after each test.
constexpr int kSize = 200;  // the frame; the camera shows 10 x 10 units, 20 pixels each

struct Rgb {
  int r, g, b;
};
bool Within(Rgb a, Rgb b, int tolerance) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}
// Linear filtering leaves a little slack inside a shape.
bool Near(Rgb a, Rgb b) { return Within(a, b, 12); }
// Found by argument-dependent lookup, so a failed EXPECT_PRED2 or EXPECT_PRED3 prints the colours
// as numbers.
std::ostream& operator<<(std::ostream& o, Rgb c) { return o << "(" << c.r << ", " << c.g << ", " << c.b << ")"; }
constexpr Rgb kBlack{0, 0, 0}, kWhite{255, 255, 255}, kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255};

struct Box {
  // The corners start inside out, so the first match sets all four through min and max. Both ends
  // are inclusive: a lone pixel at (5, 7) gives x0 = x1 = 5. With no match the corners mean
  // nothing, so check empty() first.
  int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
  int count = 0;
  bool empty() const { return count == 0; }
};

// Bounding box of the pixels of f in [x0, x1) x [y0, y1) that match.
Box LitIn(const RasterImage& f, int x0, int y0, int x1, int y1, bool (*match)(const uint8_t*)) {
  Box box;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x)
      if (match(f.at(x, y))) {
        ++box.count;
        box.x0 = std::min(box.x0, x);
        box.y0 = std::min(box.y0, y);
        box.x1 = std::max(box.x1, x);
        box.y1 = std::max(box.y1, y);
      }
  return box;
}
bool AnyLight(const uint8_t* p) { return p[0] > 60 || p[1] > 60 || p[2] > 60; }
// Also demands that the other channels are low, so white text does not count as red. A faint glyph
// edge such as (100, 0, 0) is left out too.
bool Reddish(const uint8_t* p) { return p[0] > 120 && p[1] < 60 && p[2] < 60; }
bool Greenish(const uint8_t* p) { return p[1] > 120 && p[0] < 60 && p[2] < 60; }

// A picture filled by a function of the pixel (top-left origin).
template <class F>
RasterImage Paint(int w, int h, F colour) {
  RasterImage img{w, h, 4, std::vector<uint8_t>(static_cast<size_t>(w * h * 4))};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const Rgb c = colour(x, y);
      uint8_t* p = img.pixels.data() + (y * w + x) * 4;
      p[0] = static_cast<uint8_t>(c.r);
      p[1] = static_cast<uint8_t>(c.g);
      p[2] = static_cast<uint8_t>(c.b);
      p[3] = 255;
    }
  return img;
}

// Pairs the PNG with the JSON the bare picture cannot carry. The pivot is a fraction of the size
// counted from the bottom left, although Paint counts rows from the top.
PackEntry SpriteEntry(const std::string& name, const RasterImage& img, float ppu, Vector2 pivot = {0.5f, 0.5f},
                      std::array<float, 4> border = {0, 0, 0, 0}) {
  const nlohmann::json meta{{"width", img.width},
                            {"height", img.height},
                            {"pixelsPerUnit", ppu},
                            {"pivot", {pivot.x, pivot.y}},
                            {"border", {border[0], border[1], border[2], border[3]}}};
  return {name, "sprite", meta.dump(), *PngWriter::Encode(img)};
}

std::shared_ptr<AssetBundle> TestBundle() {
  std::vector<PackEntry> entries;
  // 20 x 10 pixels, 2 x 1 units: red left half, blue right half.
  entries.push_back(SpriteEntry("halves", Paint(20, 10, [](int x, int) { return x < 10 ? kRed : kBlue; }), 10));
  entries.push_back(SpriteEntry("corner", Paint(20, 10, [](int, int) { return kGreen; }), 10, {0, 0}));
  // 8 x 8 pixels, 2 x 2 units.
  entries.push_back(SpriteEntry("white", Paint(8, 8, [](int, int) { return kWhite; }), 4));
  // Nine-slice: green 10-pixel corners, red edges, white middle.
  entries.push_back(SpriteEntry("panel", Paint(30, 30, [](int x, int y) {
    // Pixel (5, 5) is in an outer band both ways and turns green, (15, 5) in one only and turns
    // red, (15, 15) in none and stays white.
    const bool ex = x < 10 || x >= 20, ey = y < 10 || y >= 20;
    return ex && ey ? kGreen : (ex || ey ? kRed : kWhite);
  }), 100, {0.5f, 0.5f}, {10, 10, 10, 10}));
  std::string error;
  auto bytes = PackFile::Write(std::move(entries), &error);
  EXPECT_TRUE(bytes) << error;
  return AssetBundle::LoadFromMemory(std::move(*bytes), &error);
}

class Drawing : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::Reset();
    // Listed from back to front. LayersThenOrderThenCreationDecideWhatIsOnTop relies on Effect
    // coming after Default.
    SortingLayers::Set({"Background", "Default", "Character", "Hero", "Effect", "UI"});
    SdlBackend::Config config;
    config.offscreen = true;
    config.width = config.height = kSize;
    backend_ = std::make_unique<SdlBackend>(config);
    std::string error;
    // A fatal failure in SetUp makes gtest skip the test body, so no test runs without an open
    // backend.
    ASSERT_EQ(backend_->Open(&error), SdlBackend::OpenResult::kOpen) << error;
    bundle_ = TestBundle();
    ASSERT_TRUE(bundle_);
    // The lambda holds its own shared_ptr, so the bundle lives as long as the source does,
    // whatever happens to bundle_.
    backend_->SetSpriteSource([b = bundle_](std::string_view name) { return b->LoadAsset<engine::Sprite>(name); });
    GameObject& cam = Scene::Active().Create("camera");
    cam.transform().SetPosition({0, 0, -10});
    camera_ = &cam.AddComponent<Camera>();
    // Half the visible height in units: 2 * 5 = 10 units over 200 pixels gives the 20 pixels per
    // unit that the expected positions are built on.
    camera_->orthographicSize = 5;
  }
  void TearDown() override {
    Engine::Reset();
    backend_.reset();
  }

  // The name serves both the object and its sprite. With a parent, at is relative to it and the
  // parent's scale applies too. The renderer is returned so a test can go on to set its colour,
  // flip or transform.
  SpriteRenderer& Place(const std::string& name, Vector3 at, const char* layer = "Default", int order = 0,
                        Transform* parent = nullptr) {
    GameObject& obj = Scene::Active().Create(name, parent);
    obj.transform().SetLocalPosition(at);
    auto& r = obj.AddComponent<SpriteRenderer>();
    r.SetSprite(name);
    r.sortingLayerName = layer;
    r.sortingOrder = order;
    return r;
  }

  // Made on first use, so tests without UI have no canvas in their scene. The reference resolution
  // equals the frame size, which makes one UI unit one pixel.
  GameObject& Canvas() {
    if (!canvas_) {
      canvas_ = &Scene::Active().Create("Canvas");
      auto& c = canvas_->AddComponent<ui::Canvas>();
      c.referenceResolution = {kSize, kSize};
      canvas_->AddComponent<ui::RectTransform>().StretchToParent();
    }
    return *canvas_;
  }
  // A UI element centred at (x, y) pixels of the frame (top-left origin) with that size.
  GameObject& UiBox(float x, float y, float w, float h) {
    GameObject& obj = Scene::Active().Create("box", &Canvas().transform());
    auto& rt = obj.AddComponent<ui::RectTransform>();
    rt.anchorMin = rt.anchorMax = rt.pivot = {0, 0};
    // With anchors and pivot at the bottom-left corner, this is the box's lower left corner
    // measured upwards. UiBox(30, 30, 20, 20) gives (20, 200 - 30 - 10) = (20, 160), so it covers
    // rows 20 to 40 from the top.
    rt.anchoredPosition = {x - w / 2, kSize - y - h / 2};
    rt.sizeDelta = {w, h};
    return obj;
  }
  ui::Text& Label(const std::string& text, float x, float y, float w, float h, int size = 30) {
    auto& t = UiBox(x, y, w, h).AddComponent<ui::Text>();
    t.SetText(text);
    t.fontSize = size;
    return t;
  }

  void DrawFrame() {
    Engine::Tick(1.0 / 60);
    // The request has to come before Render, which serves it; the check below counts on the
    // callback having filled frame_ by then.
    backend_->capture().RequestImage([this](RasterImage img) { frame_ = std::move(img); });
    backend_->Render();
    ASSERT_TRUE(frame_.valid());
  }
  Rgb At(int x, int y) const {
    const uint8_t* p = frame_.at(x, y);
    return {p[0], p[1], p[2]};
  }
  // Where anything brighter than the black background was drawn.
  Box Lit() const { return LitIn(frame_, 0, 0, kSize, kSize, AnyLight); }

  std::unique_ptr<SdlBackend> backend_;
  std::shared_ptr<AssetBundle> bundle_;
  Camera* camera_ = nullptr;
  GameObject* canvas_ = nullptr;
  RasterImage frame_;
};

TEST_F(Drawing, ASpriteCoversItsPixelSizeOverPixelsPerUnitAroundItsPivot) {
  Place("halves", {0, 0, 0});
  Place("corner", {-4, -4, 0});  // pivot bottom-left: from world (-4, -4) to (-2, -3)
  DrawFrame();
  // 2 x 1 units = 40 x 20 pixels centred on the frame.
  EXPECT_PRED2(Near, At(82, 100), kRed);
  EXPECT_PRED2(Near, At(117, 100), kBlue);
  EXPECT_PRED2(Near, At(77, 100), kBlack);
  EXPECT_PRED2(Near, At(122, 100), kBlack);
  EXPECT_PRED2(Near, At(100, 87), kBlack);
  EXPECT_PRED2(Near, At(100, 112), kBlack);
  // At 20 pixels per unit the corner sprite covers x 20 to 60 and y 160 to 180, so these probes
  // sit just inside and just outside it.
  EXPECT_PRED2(Near, At(22, 178), kGreen);
  EXPECT_PRED2(Near, At(58, 162), kGreen);
  EXPECT_PRED2(Near, At(62, 170), kBlack);
  EXPECT_PRED2(Near, At(30, 182), kBlack);
}

TEST_F(Drawing, FlipXAndAYHalfTurnMirrorAboutThePivot) {
  Place("halves", {0, 2, 0}).flipX = true;
  Place("halves", {0, -2, 0}).transform().SetEulerAngles({0, 180, 0});
  DrawFrame();
  for (int y : {60, 140}) {
    EXPECT_PRED2(Near, At(82, y), kBlue) << y;
    EXPECT_PRED2(Near, At(117, y), kRed) << y;
  }
}

TEST_F(Drawing, ZRotationTurnsTheSpriteCounterClockwiseAndScaleStretchesIt) {
  Place("halves", {-2.5f, 0, 0}).transform().SetEulerAngles({0, 0, 90});
  GameObject& parent = Scene::Active().Create("parent");
  parent.transform().SetPosition({2.5f, 0, 0});
  parent.transform().SetLocalScale({0.5f, 3, 1});
  // The local position is zero, so the sprite sits on its parent at pixel (150, 100) and takes its
  // size from the parent's scale alone: x 140 to 160, y 70 to 130.
  Place("halves", {0, 0, 0}, "Default", 0, &parent.transform());
  DrawFrame();
  // Turned a quarter: the red left half now lies below the centre (50, 100).
  EXPECT_PRED2(Near, At(50, 115), kRed);
  EXPECT_PRED2(Near, At(50, 85), kBlue);
  EXPECT_PRED2(Near, At(35, 100), kBlack);
  // Half as wide (20 px), three times as tall (60 px) around (150, 100).
  EXPECT_PRED2(Near, At(142, 128), kRed);
  EXPECT_PRED2(Near, At(158, 72), kBlue);
  EXPECT_PRED2(Near, At(137, 100), kBlack);
  EXPECT_PRED2(Near, At(150, 134), kBlack);
}

TEST_F(Drawing, LayersThenOrderThenCreationDecideWhatIsOnTop) {
  // The layer outranks the order: 0 in Effect beats 100 in Default. In each pair the two sprites
  // cover the same square, so the pixel shows only the winner.
  Place("white", {-3, 0, 0}, "Effect", 0).SetColor({0, 1, 0, 1});
  Place("white", {-3, 0, 0}, "Default", 100).SetColor({1, 0, 0, 1});
  Place("white", {0, 0, 0}, "Default", 1).SetColor({0, 1, 0, 1});
  Place("white", {0, 0, 0}, "Default", 0).SetColor({1, 0, 0, 1});
  Place("white", {3, 0, 0}).SetColor({1, 0, 0, 1});
  Place("white", {3, 0, 0}).SetColor({0, 0, 1, 1});
  DrawFrame();
  EXPECT_PRED2(Near, At(40, 100), kGreen);
  EXPECT_PRED2(Near, At(100, 100), kGreen);
  EXPECT_PRED2(Near, At(160, 100), kBlue);
}

TEST_F(Drawing, TheRendererColourTintsAndFades) {
  Place("white", {-3, 0, 0}).SetColor({1, 0.5f, 0, 1});
  Place("white", {3, 0, 0}).SetColor({1, 1, 1, 0.5f});
  DrawFrame();
  EXPECT_PRED3(Within, At(40, 100), (Rgb{255, 128, 0}), 3);
  // Half-transparent white over the black background: 255 * 0.5 + 0 * 0.5 is about 128. These
  // areas are flat, which allows a tighter tolerance than Near.
  EXPECT_PRED3(Within, At(160, 100), (Rgb{128, 128, 128}), 3);
}

TEST_F(Drawing, TintAndAlphaApplyToPicturesAsToPlainColours) {
  Place("halves", {0, 2, 0}).SetColor({0.5f, 1, 0.5f, 1});
  Place("halves", {0, -2, 0}).SetColor({1, 1, 1, 0.5f});
  DrawFrame();
  EXPECT_PRED3(Within, At(85, 60), (Rgb{128, 0, 0}), 3);
  EXPECT_PRED3(Within, At(115, 60), (Rgb{0, 0, 128}), 3);
  EXPECT_PRED3(Within, At(85, 140), (Rgb{128, 0, 0}), 3);
  EXPECT_PRED3(Within, At(115, 140), (Rgb{0, 0, 128}), 3);
}

// What is drawn at a steady size is drawn once and copied from the next frame on; the copies must
// look like the direct drawing.
TEST_F(Drawing, SteadyDrawsAreCopiedFromPicturesThatLookTheSame) {
  Place("halves", {-2.5f, 2.5f, 0}).transform().SetLocalScale({1.3f, 1.7f, 1});
  auto& mirrored = Place("halves", {2.5f, 2.5f, 0});
  mirrored.transform().SetLocalScale({1.3f, 1.7f, 1});
  mirrored.transform().SetEulerAngles({0, 180, 0});
  // The only turn that is not a mirror, hence the single turned copy counted in the first frame.
  Place("halves", {-2.5f, -1, 0}).transform().SetEulerAngles({0, 0, 30});
  auto& panel = UiBox(150, 150, 70, 50).AddComponent<ui::Image>();
  panel.SetSprite("panel");
  panel.type = ui::Image::Type::Sliced;
  DrawFrame();
  const RasterImage direct = frame_;
  EXPECT_GT(backend_->lastFrameStats().scaledCopies, 0);
  EXPECT_EQ(backend_->lastFrameStats().turnedCopies, 1);
  DrawFrame();
  DrawFrame();
  // The stats cover the last frame alone, here the third, by which time the two scaled sprites,
  // the turned one and the panel each have a ready picture.
  EXPECT_EQ(backend_->lastFrameStats().exactCopies, 4);  // one copy for each, the panel included
  EXPECT_EQ(backend_->lastFrameStats().turnedCopies, 0);
  EXPECT_EQ(backend_->lastFrameStats().scaledCopies, 0);
  // Counts channel bytes, not pixels. A copy may differ by more than 64 in under half a percent of
  // them, and the mean difference over all bytes has to stay below 1.5, which also catches a
  // slight shift in colour everywhere.
  size_t far = 0;
  long total = 0;
  for (size_t i = 0; i < direct.pixels.size(); ++i) {
    const int d = std::abs(direct.pixels[i] - frame_.pixels[i]);
    total += d;
    if (d > 64) ++far;
  }
  EXPECT_LT(far, direct.pixels.size() / 200) << "only edge pixels may differ much";
  EXPECT_LT(static_cast<double>(total) / static_cast<double>(direct.pixels.size()), 1.5);
  EXPECT_PRED2(Near, At(100 - 50 - 10, 50), kRed);   // scaled: 52 x 34 around (50, 50)
  EXPECT_PRED2(Near, At(100 + 50 - 10, 50), kBlue);  // mirrored
  EXPECT_PRED2(Near, At(150 - 30, 150 - 20), kGreen);  // the panel's corner
}

TEST_F(Drawing, TheViewportKeepsBlackBandsAndIsClearedToTheBackground) {
  // A quarter of the width is left on each side: the viewport spans x 50 to 150.
  camera_->rect = {0.25f, 0, 0.5f, 1};
  camera_->backgroundColor = {0.5f, 0.5f, 0.5f, 1};
  Place("white", {0, 0, 0}).transform().SetLocalScale({20, 1, 1});  // far wider than the viewport
  DrawFrame();
  EXPECT_PRED2(Near, At(10, 100), kBlack);
  EXPECT_PRED2(Near, At(190, 100), kBlack);
  EXPECT_PRED2(Near, At(60, 100), kWhite);
  EXPECT_PRED2(Near, At(140, 100), kWhite);
  EXPECT_PRED3(Within, At(100, 20), (Rgb{128, 128, 128}), 2);
  // A row without the sprite: grey here would mean the clear ran over the whole frame.
  EXPECT_PRED2(Near, At(10, 20), kBlack);
}

TEST_F(Drawing, TheCameraBlurSoftensEdgesAndKeepsFlatAreas) {
  Place("white", {-2.5f, 0, 0}).transform().SetLocalScale({2.5f, 5, 1});  // x 0..100 of the frame, full height
  DrawFrame();
  EXPECT_PRED2(Near, At(97, 100), kWhite);
  EXPECT_PRED2(Near, At(103, 100), kBlack);
  camera_->blur = true;
  DrawFrame();
  EXPECT_PRED2(Near, At(40, 100), kWhite);
  EXPECT_PRED2(Near, At(160, 100), kBlack);
  // Four pixels to either side of the edge both must be partly grey, and the comparison below
  // makes sure the white side stays the brighter one.
  for (int x : {96, 104}) {
    EXPECT_GT(At(x, 100).r, 25) << x;
    EXPECT_LT(At(x, 100).r, 230) << x;
  }
  EXPECT_GT(At(96, 100).r, At(104, 100).r);
}

TEST_F(Drawing, ASpriteTheBundleLacksDrawsNothingAndIsReportedOnce) {
  Place("no_such_sprite", {0, 0, 0});
  testing::internal::CaptureStderr();
  DrawFrame();
  DrawFrame();
  const std::string log = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(Lit().empty());
  // Equal first and last positions mean at most one mention; with none both are npos and equal
  // too, so the next check is needed.
  EXPECT_EQ(log.find("no_such_sprite"), log.rfind("no_such_sprite"));
  EXPECT_NE(log.find("no_such_sprite"), std::string::npos);
}

TEST_F(Drawing, UiDrawsOverTheWorldAndWithoutASpriteAnImageIsItsColour) {
  Place("white", {0, 0, 0});
  UiBox(100, 100, 20, 20).AddComponent<ui::Image>().SetColor({0, 0, 1, 1});
  auto& faded = UiBox(30, 30, 20, 20).AddComponent<ui::Image>();
  // The image has no colour set and is white by default, so half alpha over black gives 128.
  faded.gameObject().AddComponent<ui::CanvasGroup>().SetAlpha(0.5f);
  DrawFrame();
  EXPECT_PRED2(Near, At(100, 100), kBlue);
  EXPECT_PRED2(Near, At(85, 100), kWhite);
  EXPECT_PRED3(Within, At(30, 30), (Rgb{128, 128, 128}), 3);
  EXPECT_PRED2(Near, At(42, 30), kBlack);
}

TEST_F(Drawing, ANineSliceKeepsItsCornersAndStretchesItsMiddle) {
  auto& img = UiBox(100, 100, 120, 60).AddComponent<ui::Image>();  // x 40..160, y 70..130
  img.SetSprite("panel");
  img.type = ui::Image::Type::Sliced;
  DrawFrame();
  EXPECT_PRED2(Near, At(45, 75), kGreen);
  EXPECT_PRED2(Near, At(155, 125), kGreen);
  // Stretched as a whole, the 30 x 30 picture would have corners 40 wide and 20 high here, and
  // (55, 75) would be green.
  EXPECT_PRED2(Near, At(55, 75), kRed);  // just past the 10-pixel corner: the top edge
  EXPECT_PRED2(Near, At(100, 75), kRed);
  EXPECT_PRED2(Near, At(45, 100), kRed);
  EXPECT_PRED2(Near, At(100, 100), kWhite);
  EXPECT_PRED2(Near, At(140, 110), kWhite);
  EXPECT_PRED2(Near, At(35, 100), kBlack);
}

TEST_F(Drawing, FilledImagesShowTheirShareFromTheirOrigin) {
  // All four boxes are 100 x 40 and differ in their row. What origin means depends on the method,
  // so it is passed as a plain int.
  auto filled = [&](float y, ui::Image::FillMethod method, int origin, float amount) -> ui::Image& {
    auto& img = UiBox(100, y, 100, 40).AddComponent<ui::Image>();
    img.SetSprite("white");
    img.type = ui::Image::Type::Filled;
    img.fillMethod = method;
    img.fillOrigin = origin;
    img.SetFillAmount(amount);
    return img;
  };
  filled(25, ui::Image::FillMethod::Horizontal, ui::Image::Left, 0.3f);    // x 50..80 of 50..150
  filled(75, ui::Image::FillMethod::Horizontal, ui::Image::Right, 0.3f);   // x 120..150
  filled(125, ui::Image::FillMethod::Vertical, ui::Image::Bottom, 0.25f);  // y 135..145 of 105..145
  filled(175, ui::Image::FillMethod::Radial360, ui::Image::Radial360Top, 0.25f).fillClockwise = true;
  DrawFrame();
  EXPECT_PRED2(Near, At(60, 25), kWhite);
  // The fill ends at x 50 + 0.3 * 100 = 80, between the two probes.
  EXPECT_PRED2(Near, At(90, 25), kBlack);
  EXPECT_PRED2(Near, At(140, 75), kWhite);
  EXPECT_PRED2(Near, At(110, 75), kBlack);
  EXPECT_PRED2(Near, At(100, 142), kWhite);
  EXPECT_PRED2(Near, At(100, 130), kBlack);
  // A quarter clockwise from the top: the upper right quadrant of the box centred at (100, 175).
  EXPECT_PRED2(Near, At(120, 165), kWhite);
  EXPECT_PRED2(Near, At(80, 165), kBlack);
  EXPECT_PRED2(Near, At(120, 185), kBlack);
}

TEST_F(Drawing, RichTextColoursItsRunsInOrder) {
  Label("<color=#ff0000>RED</color> <color=#00ff00>GREEN</color>", 100, 100, 190, 60).alignment =
      ui::TextAnchor::MiddleCenter;
  DrawFrame();
  const Box red = LitIn(frame_, 0, 0, kSize, kSize, Reddish);
  const Box green = LitIn(frame_, 0, 0, kSize, kSize, Greenish);
  ASSERT_FALSE(red.empty());
  ASSERT_FALSE(green.empty());
  EXPECT_LT(red.x1, green.x0);
  EXPECT_GT(red.y1, 85);  // vertically centred around 100
  EXPECT_LT(red.y0, 115);
}

TEST_F(Drawing, AlignmentPlacesTheBlockInItsRect) {
  Label("Ab", 100, 40, 180, 60).alignment = ui::TextAnchor::UpperLeft;    // rect x 10..190, y 10..70
  Label("Ab", 100, 160, 180, 60).alignment = ui::TextAnchor::LowerRight;  // rect x 10..190, y 130..190
  DrawFrame();
  // The two rects lie on either side of row 100, so cutting the frame there measures each label by
  // itself.
  const Box upper = LitIn(frame_, 0, 0, kSize, 100, AnyLight);
  const Box lower = LitIn(frame_, 0, 100, kSize, kSize, AnyLight);
  ASSERT_FALSE(upper.empty());
  ASSERT_FALSE(lower.empty());
  // The limits leave 10 to 15 pixels to the rect's edge, since glyphs do not fill their line to
  // its border.
  EXPECT_LT(upper.x0, 20);
  EXPECT_LT(upper.x1, 100);
  EXPECT_LT(upper.y0, 25);
  EXPECT_GT(lower.x1, 180);
  EXPECT_GT(lower.x0, 100);
  EXPECT_GT(lower.y1, 175);
}

TEST_F(Drawing, WrappingBreaksAtSpacesWithinTheRectWidth) {
  auto& wrapped = Label("one two three four", 50, 100, 90, 190, 24);
  wrapped.alignment = ui::TextAnchor::MiddleLeft;
  auto& single = Label("one two three four", 150, 100, 90, 190, 24);
  single.alignment = ui::TextAnchor::MiddleLeft;
  single.wrap = false;
  // Lit looks at the whole frame, so only one of the two labels may be active at a time.
  single.gameObject().SetActive(false);
  DrawFrame();
  const Box lines = Lit();
  ASSERT_FALSE(lines.empty());
  EXPECT_LE(lines.x1, 96);      // inside the 5..95 rect
  EXPECT_GT(lines.y1 - lines.y0, 60);  // three lines or more of 24-pixel text

  wrapped.gameObject().SetActive(false);
  single.gameObject().SetActive(true);
  DrawFrame();
  const Box line = Lit();
  ASSERT_FALSE(line.empty());
  EXPECT_LT(line.y1 - line.y0, 30);  // one line, running past the rect
  EXPECT_GT(line.x1, 150);
}

TEST_F(Drawing, KoreanTextHasRealGlyphs) {
  auto& t = Label("한", 100, 100, 100, 100, 60);
  t.alignment = ui::TextAnchor::MiddleCenter;
  DrawFrame();
  const RasterImage han = frame_;
  t.SetText("글");
  DrawFrame();
  ASSERT_FALSE(Lit().empty());
  // A font without the glyphs draws the same empty box for both.
  EXPECT_NE(han.pixels, frame_.pixels);
}

TEST_F(Drawing, GroupAlphaFadesText) {
  auto& t = Label("HHHH", 100, 100, 190, 100, 60);
  t.alignment = ui::TextAnchor::MiddleCenter;
  DrawFrame();
  int full = 0;
  // The brightest byte of the frame stands for a fully covered pixel; letters this large have
  // strokes thick enough to reach 255. This works on frames without an alpha byte, as an opaque
  // one would hold the faded maximum at 255 too.
  for (size_t i = 0; i < frame_.pixels.size(); ++i) full = std::max(full, static_cast<int>(frame_.pixels[i]));
  t.gameObject().AddComponent<ui::CanvasGroup>().SetAlpha(0.5f);
  DrawFrame();
  int faded = 0;
  for (size_t i = 0; i < frame_.pixels.size(); ++i) faded = std::max(faded, static_cast<int>(frame_.pixels[i]));
  EXPECT_EQ(full, 255);
  EXPECT_NEAR(faded, 128, 3);
}

}  // namespace
