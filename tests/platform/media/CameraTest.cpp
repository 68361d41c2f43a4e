// Camera viewports and screen/world mapping, the main camera, and the order sprites are drawn in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/core/Input.h"
#include "platform/core/Scene.h"
#include "platform/media/Camera.h"
#include "platform/media/SortingLayers.h"
#include "platform/media/SpriteRenderer.h"

namespace {
using namespace engine;

class CameraFixture : public ::testing::Test {
 protected:
  void SetUp() override { Fresh(); }
  void TearDown() override { Fresh(); }
  // The screen size and the layer list are set again after the reset because the tests below
  // change both.
  static void Fresh() {
    Engine::Reset();
    Screen::SetSize(1080, 1920);
    SortingLayers::Set({});
  }
};

// The tolerance is wider for x and y, which can be pixel values above a thousand, than for z,
// which holds a depth in world units.
void ExpectNear(Vector3 actual, Vector3 expected, const std::string& what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-2f) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-2f) << what;
  EXPECT_NEAR(actual.z, expected.z, 1e-3f) << what;
}

struct ViewportCase {
  const char* what;
  int width, height;
  Rect viewport;
  Rect pixels;
};

using CameraViewport = CameraFixture;

// The camera sits at (0, -2, -10) and shows 16 world units of height through a 9:16 viewport, so the
// viewport spans x -4.5..4.5 and y -10..6 of the world, whatever bands the screen needs around it.
TEST_F(CameraViewport, MapsScreenAndWorldThroughALetterboxedViewport) {
  // The viewport is a fraction of the screen. On 1920x1080 a 9:16 area of full height is 1080 *
  // 9/16 = 607.5 pixels wide, which leaves (1920 - 607.5) / 2 = 656.25 on each side; on 1080x2400
  // the bands are (2400 - 1920) / 2 = 240 high.
  const ViewportCase cases[] = {
      {"exactly 9:16", 1080, 1920, {0, 0, 1, 1}, {0, 0, 1080, 1920}},
      {"narrower: bands above and below", 1080, 2400, {0, 0.1f, 1, 0.8f}, {0, 240, 1080, 1920}},
      {"wider: bands left and right", 1920, 1080, {656.25f / 1920, 0, 607.5f / 1920, 1}, {656.25f, 0, 607.5f, 1080}},
  };
  GameObject& go = Scene::Active().Create("cam");
  go.transform().SetPosition({0, -2, -10});
  Camera& cam = go.AddComponent<Camera>();
  // Half of the visible height, so 8 shows 16 world units.
  cam.orthographicSize = 8;
  for (const ViewportCase& c : cases) {
    Screen::SetSize(c.width, c.height);
    cam.rect = c.viewport;
    const Rect p = cam.pixelRect();
    EXPECT_NEAR(p.x, c.pixels.x, 1e-2f) << c.what;
    EXPECT_NEAR(p.y, c.pixels.y, 1e-2f) << c.what;
    EXPECT_NEAR(p.width, c.pixels.width, 1e-2f) << c.what;
    EXPECT_NEAR(p.height, c.pixels.height, 1e-2f) << c.what;
    EXPECT_NEAR(cam.aspect(), 0.5625f, 1e-4f) << c.what;
    // The mappings are checked against the expected rectangle and not cam.pixelRect(), so an error
    // in one cannot hide an error in the other. The z of a screen point is the distance from the
    // camera at z -10: world z 0 gives 10 and 5 gives 15.
    const Rect& px = c.pixels;
    ExpectNear(cam.WorldToScreenPoint({0, -2, 0}), {px.x + px.width / 2, px.y + px.height / 2, 10}, c.what);
    ExpectNear(cam.WorldToScreenPoint({-4.5f, -10, 0}), {px.x, px.y, 10}, c.what);
    ExpectNear(cam.WorldToScreenPoint({4.5f, 6, 5}), {px.xMax(), px.yMax(), 15}, c.what);
    // Points in the bands map outside the viewport and back.
    ExpectNear(cam.ScreenToWorldPoint({0, 0, 10}), {-4.5f - px.x / px.width * 9, -10 - px.y / px.height * 16, 0},
               c.what);
    const Vector3 world{1.25f, 3.5f, 2};
    ExpectNear(cam.ScreenToWorldPoint(cam.WorldToScreenPoint(world)), world, c.what);
  }
  // A viewport reaching past the screen is cut at its edge.
  Screen::SetSize(1000, 1000);
  // Covers x from -0.5 to 0.5 and y from 0.5 to 1.5 of the screen; only the quarter inside it, 500
  // by 500 pixels, is left.
  cam.rect = {-0.5f, 0.5f, 1, 1};
  EXPECT_EQ(cam.pixelRect(), (Rect{0, 500, 500, 500}));
}

TEST_F(CameraViewport, MainIsTheFirstEnabledCameraTaggedMainCamera) {
  auto make = [](const char* tag, float depth) -> Camera& {
    GameObject& go = Scene::Active().Create(tag);
    go.SetTag(tag);
    Camera& c = go.AddComponent<Camera>();
    c.depth = depth;
    return c;
  };
  Camera& disabled = make("MainCamera", 0);
  disabled.SetEnabled(false);
  Camera& ui = make("Untagged", -1);
  Camera& first = make("MainCamera", 2);
  Camera& second = make("MainCamera", 1);
  // Creation order decides here and not depth: first has depth 2 and second depth 1. The list of
  // all cameras is sorted by rising depth instead, and leaves out the disabled one.
  EXPECT_EQ(Camera::main(), &first);
  EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{&ui, &second, &first}));
  first.gameObject().SetActive(false);
  EXPECT_EQ(Camera::main(), &second);
  // Once the tick has carried out the destruction, the remaining cameras are disabled, inactive or
  // untagged, so there is no main camera.
  Destroy(&second.gameObject());
  Engine::Tick(1.0 / 60);
  EXPECT_EQ(Camera::main(), nullptr);
}

using CameraDrawOrder = CameraFixture;

TEST_F(CameraDrawOrder, SpritesSortByLayerThenOrderThenCreation) {
  SortingLayers::Set({"Background", "Default", "Character", "Effect"});
  std::vector<SpriteRenderer*> made;
  auto sprite = [&](const char* name, const char* layer, int order) -> SpriteRenderer& {
    SpriteRenderer& r = Scene::Active().Create(name).AddComponent<SpriteRenderer>();
    r.SetSprite("spr");
    r.sortingLayerName = layer;
    r.sortingOrder = order;
    return r;
  };
  // The lowest order of all but in the last layer, so it is drawn after the sprites of the other
  // layers: the layer outweighs the order.
  sprite("effect", "Effect", -5);
  sprite("back", "Background", 5);
  sprite("hero1", "Character", -1);
  sprite("hero2", "Character", -1);
  // Sorts as if in "Default", where its order 0 puts it before the sprite with order 10.
  sprite("unknown layer", "Nope", 0);
  sprite("default", "Default", 10);
  // This sprite and the next three must not be drawn: an inactive object, a disabled component, an
  // empty sprite name and a fully transparent colour each keep one out of the list.
  sprite("inactive", "Effect", 0).gameObject().SetActive(false);
  sprite("disabled", "Effect", 0).SetEnabled(false);
  sprite("no sprite", "Effect", 0).SetSprite("");
  sprite("transparent", "Effect", 0).SetColor(Color::clear());
  // Moved to the front of its siblings, yet still expected after "back", which has the same layer
  // and order: creation breaks the tie, not the place in the hierarchy.
  sprite("early", "Background", 5).transform().SetAsFirstSibling();
  // Enough ties that a sort which does not keep creation order would show it.
  std::vector<std::string> ties;
  for (int i = 0; i < 40; ++i) sprite(("tie" + std::to_string(i)).c_str(), "Effect", 3);
  for (int i = 0; i < 40; ++i) ties.push_back("tie" + std::to_string(i));

  std::vector<std::string> names;
  for (const SpriteRenderer* r : SpriteRenderer::DrawOrder()) names.push_back(r->gameObject().name());
  std::vector<std::string> expected{"back", "early", "unknown layer", "default", "hero1", "hero2", "effect"};
  expected.insert(expected.end(), ties.begin(), ties.end());
  EXPECT_EQ(names, expected);

  // A list without "Default" gets it in front, and unknown names sort there.
  SortingLayers::Set({"Back", "Front"});
  EXPECT_EQ(SortingLayers::names(), (std::vector<std::string>{"Default", "Back", "Front"}));
  EXPECT_EQ(SortingLayers::IndexOf("Front"), 2);
  EXPECT_EQ(SortingLayers::IndexOf("Nope"), 0);
}

}  // namespace
