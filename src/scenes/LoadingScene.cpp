#include "scenes/LoadingScene.h"

#include <cmath>

#include "battle/CustomCamera.h"
#include "data/Util.h"
#include "game/RuntimeGameobject.h"
#include "platform/media/Camera.h"
#include "platform/media/SpriteRenderer.h"
#include "platform/store/DataError.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "scenes/CameraFrame.h"
#include "scenes/Layout.h"
#include "scenes/LayoutBinder.h"
#include "scenes/Palette.h"
#include "scenes/SceneKit.h"
#include "screens/KelvaranCanvasAspectRatio.h"
#include "startup/IntroScene.h"
#include "startup/ServerConfigCenter.h"

namespace scenes {

using engine::GameObject;
namespace ui = engine::ui;

namespace {
constexpr const char* kBackdrop = "backdrop_2";
}  // namespace

std::vector<std::string> LoadingSceneSprites() {
  std::vector<std::string> names{kBackdrop};
  try {
    const Layout layout = Layout::Load("loading");
    for (const LayoutObject& o : layout.objects())
      if (o.image && !o.image->sprite.empty()) names.push_back(o.image->sprite);
  } catch (const engine::DataError&) {
    // Building the scene reports the broken layout; the early decode just goes without it.
  }
  return names;
}

std::vector<engine::TexturePreload::Text> HomeScreenTexts() {
  float scale = 0;
  for (const ui::Canvas* canvas : ui::Canvas::all())
    if (canvas->isRootCanvas() && canvas->isActiveAndEnabled()) {
      scale = canvas->scaleFactor();
      break;
    }
  std::vector<engine::TexturePreload::Text> texts;
  if (!(scale > 0)) return texts;
  try {
    const Layout home = Layout::Load("home");
    for (const LayoutObject& o : home.objects()) {
      if (!o.text) continue;
      const std::string text = o.text->key.empty() ? o.text->value : Kelvaran::Util::LocalizedText(o.text->key);
      const auto style = o.text->style;
      texts.push_back({text, static_cast<int>(std::lround(static_cast<float>(o.text->size) * scale)),
                       style == ui::FontStyle::Bold || style == ui::FontStyle::BoldItalic,
                       style == ui::FontStyle::Italic || style == ui::FontStyle::BoldItalic});
    }
  } catch (const engine::DataError&) {
    // Building the main scene reports the broken layout; the texts are just not ready ahead.
  }
  return texts;
}

void BuildLoadingScene(engine::Scene& scene) {
  // The same 9:16 picture with black bands as the main scene.
  const CameraFrame frame = CameraFrame::Load();
  GameObject& cameraObj = scene.Create("Main Camera");
  cameraObj.SetTag("MainCamera");
  cameraObj.transform().SetPosition({0, frame.centerY, -10});
  cameraObj.AddComponent<engine::Camera>().orthographicSize = frame.halfHeight;
  cameraObj.AddComponent<Kelvaran::CustomCamera>();
  // A world sprite, so the bands stay black; darkened under the text.
  GameObject& backdrop = scene.Create("Backdrop");
  backdrop.transform().SetPosition({0, frame.centerY, 0});
  const Palette palette = Palette::Load();
  const engine::Color* shade = palette.Find("backdrop_shade");
  if (!shade)
    throw engine::DataError(std::string("palette file '") + Palette::kFile +
                            "', colour 'backdrop_shade': missing, and the loading scene needs it");
  Sprite(backdrop, kBackdrop, kLayerBackground).SetColor(*shade);

  GameObject& canvasObj = scene.Create("Canvas");
  auto& canvas = canvasObj.AddComponent<ui::Canvas>();
  canvas.referenceResolution = {1080, 1920};
  canvas.matchWidthOrHeight = 0.5f;
  canvasObj.AddComponent<Kelvaran::KelvaranCanvasAspectRatio>();
  canvasObj.AddComponent<ui::RectTransform>().StretchToParent();

  // The text tables are read by the intro itself: it writes the keyed texts once they are.
  LayoutBinder view("loading", canvasObj, {.resolveTexts = false});
  auto& intro = scene.Create("IntroScene").AddComponent<Kelvaran::IntroScene>();
  intro.loadingText = &view.Text("LoadingText");
  intro.loadingGauge = &view.Image("Fill");
  intro.tapToStartObject = &view.Object("TapToStartButton");
  intro.localizedTexts = {{&view.Text("Title"), view.TextKey("Title")},
                          {&view.Text("TapToStartText"), view.TextKey("TapToStartText")}};
  engine::Ref<Kelvaran::IntroScene> introRef(&intro);
  view.OnClick("TapToStartButton", [introRef] {
    if (introRef) introRef->LoadMainScene();
  });
  view.Finish();

  // Asks for the configuration before its first frame and stays for the coupons of the main scene.
  Kelvaran::RuntimeGameobject::Instance().serverConfigCenter =
      &scene.Create("ServerConfigCenter").AddComponent<Kelvaran::ServerConfigCenter>();
}

}  // namespace scenes
