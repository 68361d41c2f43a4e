#include "scenes/LoadingScene.h"

#include "battle/CustomCamera.h"
#include "platform/media/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "scenes/SceneKit.h"
#include "screens/KelvaranCanvasAspectRatio.h"
#include "startup/IntroScene.h"

namespace scenes {

using engine::Color;
using engine::GameObject;
namespace ui = engine::ui;

namespace {
constexpr const char* kBackdrop = "backdrop_2";
constexpr const char* kGaugeBack = "ui_gauge_back";
constexpr const char* kGaugeFill = "ui_gauge_fill";
constexpr const char* kDim = "ui_dim";
}  // namespace

const std::vector<const char*>& LoadingSceneSprites() {
  static const std::vector<const char*> names{kBackdrop, kGaugeBack, kGaugeFill, kDim};
  return names;
}

void BuildLoadingScene(engine::Scene& scene) {
  // The same 9:16 picture with black bands as the main scene.
  GameObject& cameraObj = scene.Create("Main Camera");
  cameraObj.SetTag("MainCamera");
  cameraObj.transform().SetPosition({0, 5.5f, -10});
  cameraObj.AddComponent<engine::Camera>().orthographicSize = 10.67f;
  cameraObj.AddComponent<Kelvaran::CustomCamera>();
  // A world sprite, so the bands stay black; darkened under the text.
  GameObject& backdrop = scene.Create("Backdrop");
  backdrop.transform().SetPosition({0, 5.5f, 0});
  Sprite(backdrop, kBackdrop, kLayerBackground).SetColor(Color{0.35f, 0.35f, 0.4f, 1.0f});

  GameObject& canvasObj = scene.Create("Canvas");
  auto& canvas = canvasObj.AddComponent<ui::Canvas>();
  canvas.referenceResolution = {1080, 1920};
  canvas.matchWidthOrHeight = 0.5f;
  canvasObj.AddComponent<Kelvaran::KelvaranCanvasAspectRatio>();
  canvasObj.AddComponent<ui::RectTransform>().StretchToParent();

  GameObject& root = UiStretch(canvasObj, "LoadingPanel");

  auto& title = UiText(UiRect(root, "Title", {0.5f, 0.5f}, {0, 420}, {1000, 260}), "", 150);

  GameObject& gauge = UiRect(root, "LoadingGauge", {0.5f, 0.5f}, {0, -300}, {800, 60});
  UiImage(gauge, kGaugeBack);
  auto& fill = UiImage(UiStretch(gauge, "Fill"), kGaugeFill, Color::FromHex("ffd23f"));  // the fill art is made to be tinted
  fill.type = ui::Image::Type::Filled;
  fill.fillMethod = ui::Image::FillMethod::Horizontal;
  fill.fillOrigin = ui::Image::Left;
  fill.SetFillAmount(0);
  auto& percent = UiText(UiRect(root, "LoadingText", {0.5f, 0.5f}, {0, -400}, {600, 100}), "0%", 64);

  // Full screen so a tap anywhere starts; hidden until everything is loaded.
  GameObject& tap = UiStretch(root, "TapToStartButton");
  UiImage(tap, kDim, Color{0, 0, 0, 0});
  auto& button = tap.AddComponent<ui::Button>();
  auto& tapText = UiText(UiRect(tap, "TapToStartText", {0.5f, 0.5f}, {0, -620}, {1000, 120}), "", 72);

  auto& intro = scene.Create("IntroScene").AddComponent<Kelvaran::IntroScene>();
  intro.loadingText = &percent;
  intro.loadingGauge = &fill;
  intro.tapToStartObject = &tap;
  intro.localizedTexts = {{&title, "ui_title"}, {&tapText, "ui_tap_to_start"}};
  engine::Ref<Kelvaran::IntroScene> introRef(&intro);
  button.onClick.AddListener([introRef] {
    if (introRef) introRef->LoadMainScene();
  });
  tap.SetActive(false);
}

}  // namespace scenes
