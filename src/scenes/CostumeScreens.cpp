/*
 * Builds the costume shop from two layouts, one for the panel and one for its cells.
 * BuildCostumePanel registers the cell template, adds a CostumePanel to the laid-out root and
 * fills its fields with the objects, texts and buttons found by name. Clicks go straight to the
 * panel's methods, and the panel is also recorded in the UIController. The special costume's cell
 * is made here, while the cell template and the grid's measures are handed to the panel.
 */
#include "scenes/CostumeScreens.h"

#include "costumes/CostumeCell.h"
#include "costumes/CostumeInfo.h"
#include "costumes/CostumeInfoParser.h"
#include "costumes/CostumePanel.h"
#include "platform/media/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "scenes/LayoutBinder.h"
#include "screens/UIController.h"

namespace scenes {
using namespace engine;
using namespace Kelvaran;

namespace {
constexpr const char* kCellTemplate = "CostumeCell";
// The shop frames the hero above its sheet: the camera goes this far below the battle's framing.
constexpr float kCameraDrop = 4.0f;
constexpr int kGridColumns = 6;
constexpr float kGridStep = 170;

void RegisterCostumeCell() {
  // One registration serves every shop built afterwards; a second call leaves the first template
  // in place.
  if (Templates::Find(kCellTemplate)) return;
  Templates::Register(Template(kCellTemplate, [](GameObject& root, const Template&) {
    LayoutBinder view("costume_cell", root, {.onHost = true});
    auto& cell = root.AddComponent<CostumeCell>();
    // The lambda refers to the component itself, not to the local name for it, so the handler
    // stays valid after this builder returns.
    cell.costumeButton = &view.OnClick(kCellTemplate, [&cell] { cell.ChagneCostumeAction(); });
    cell.thumbnailImage = &view.Image("thumbnail");
    cell.outlineImage = &view.Object("outline");
    view.Finish();
  }));
}
}  // namespace

CostumePanel& BuildCostumePanel(GameObject& canvas, UIController& ui, Ref<Camera> camera) {
  RegisterCostumeCell();
  LayoutBinder view("costume", canvas);
  GameObject& root = view.Object("CostumePanel");
  auto& panel = root.AddComponent<CostumePanel>();
  panel.canvasGroup = &root.AddComponent<ui::CanvasGroup>();
  panel.uiController = &ui;
  // The position is read once, at build time, so the camera must already stand in the battle's
  // framing. With the camera at y 2, exit is y 2 and enter is y -2. Without a camera these three
  // fields keep their defaults.
  if (camera) {
    panel.mainCamera = camera;
    panel.exitCameraPosition = camera->transform().position();
    panel.enterCameraPosition = panel.exitCameraPosition - Vector3(0, kCameraDrop, 0);
  }
  panel.rubiText = &view.Text("rubiText");
  ui.rubiTexts.push_back(panel.rubiText);
  ui.costumePanel = &panel;
  view.OnClick("CostumeCloseButton", [&panel] { panel.BackAction(); });

  panel.lowTabButton = &view.OnClick("LowTabButton", [&panel] { panel.LowTabButtonAction(); }).gameObject();
  panel.mediumTabButton = &view.OnClick("MediumTabButton", [&panel] { panel.MeidumTabButtonAction(); }).gameObject();
  panel.highTabButton = &view.OnClick("HighTabButton", [&panel] { panel.HighTabButtonAction(); }).gameObject();
  panel.specialButton = &view.OnClick("SpecialTabButton", [&panel] { panel.SpecialTabButtonAction(); }).gameObject();
  panel.unselectSprite = "ui_tab";
  panel.selectSprite = "ui_tab_selected";

  panel.normalCostumeRoot = &view.Object("normalCostumeRoot");
  panel.contentView = &view.Object("contentView");
  // RegisterCostumeCell at the top makes this look-up succeed; the special cell below is
  // instantiated through the same pointer.
  panel.costuemCellPrefebs = Templates::Find(kCellTemplate);
  panel.gridColumns = kGridColumns;
  panel.gridStep = {kGridStep, kGridStep};
  panel.unlockButton = &view.OnClick("UnlockButton", [&panel] { panel.UnlockRandomAction(); });
  panel.unlockPriceText = &view.Text("unlockPriceText");
  panel.unlockAllOpenObject = &view.Object("unlockAllOpen");
  // The advertising wires its rewarded advertisement here.
  view.OnClick("CostumeWatchAdButton", [&panel] { panel.WatchAdAction(); });

  panel.specialCostumeRoot = &view.Object("specialCostumeRoot");
  GameObject& special = Instantiate(*panel.costuemCellPrefebs, &view.Object("specialCellHolder").transform());
  special.SetName("SpecialCostumeCell");
  special.transform().SetLocalScale({2.0f, 2.0f, 1});
  // The template's builder does not set costumePanel, so the code that makes a cell has to.
  panel.specialCostumeCell = special.GetComponent<CostumeCell>();
  panel.specialCostumeCell->costumePanel = &panel;
  // If the table has no such costume, the layout's own price text stays.
  if (const CostumeInfo* info = CostumeInfoParser::Instance().GetCostumeInfoByID(CostumePanel::SPECIAL_COSTUME_ID))
    view.Text("specialPriceText").SetText(std::to_string(info->typeValue));
  panel.specialBuyButton = &view.OnClick("SpecialBuyButton", [&panel] { panel.BuySpecialCostumeByRubiAction(); });
  panel.specialAttandanceButton =
      &view.OnClick("SpecialAttandanceButton", [&panel] { panel.BuySpecialCostumeByAttandanceAction(); });
  view.Finish();
  return panel;
}

}  // namespace scenes
