/*
 * Builds the alert's object tree in code and handles its clicks. RegisterTemplate hands BuildAlert
 * to the engine as a template builder, and BuildAlert stores references to the finished parts in
 * the AlertView it adds to the root. The buttons are wired once; a click runs whatever callback
 * the view holds at that moment, so one instance can be refilled for each new alert.
 */
#include "screens/AlertView.h"

#include <string>

#include "data/Util.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "screens/KelvaranButton.h"
#include "screens/Palette.h"

namespace Kelvaran {

// Serves the OK button of both rows, so a single okAction is enough whichever row is showing. An
// empty callback is skipped and the alert just closes.
void AlertView::okButtonClicked() {
  if (okAction) okAction();
  Hide();
}

void AlertView::cancelButtonClicked() {
  if (cancelAction) cancelAction();
  Hide();
}

void AlertView::Hide() { gameObject().SetActive(false); }

namespace {
using engine::GameObject;
using engine::Vector2;
namespace ui = engine::ui;

// Above every screen of the main scene.
constexpr int kAlertSortingOrder = 1000;

// Adds a child of fixed size; the offset becomes its anchored position.
GameObject& Rect(GameObject& parent, const std::string& name, Vector2 offset, Vector2 size) {
  GameObject& obj = parent.scene().Create(name, &parent.transform());
  auto& rt = obj.AddComponent<ui::RectTransform>();
  rt.anchoredPosition = offset;
  rt.sizeDelta = size;
  return obj;
}

// Adds a child that takes its size from the parent, as the dim and the button captions need.
GameObject& Stretch(GameObject& parent, const std::string& name) {
  GameObject& obj = parent.scene().Create(name, &parent.transform());
  obj.AddComponent<ui::RectTransform>().StretchToParent();
  return obj;
}

ui::Text& Label(GameObject& obj, const std::string& text, int fontSize) {
  auto& label = obj.AddComponent<ui::Text>();
  label.SetText(text);
  label.fontSize = fontSize;
  label.alignment = ui::TextAnchor::MiddleCenter;
  return label;
}

// A button whose click reaches the alert even after the alert's fields were replaced.
ui::Text& Button(GameObject& row, const std::string& name, const std::string& caption, Vector2 offset,
                 engine::Ref<AlertView> view, void (AlertView::*clicked)()) {
  GameObject& obj = Rect(row, name, offset, {400, 170});
  obj.AddComponent<ui::Image>().SetSprite("ui_button");
  // The handler comes in as a member pointer, so this one listener serves both OK and Cancel. The
  // Ref is tested at each click, which makes a click do nothing once the view is gone.
  obj.AddComponent<ui::Button>().onClick.AddListener([view, clicked] {
    if (view) (view.get()->*clicked)();
  });
  obj.AddComponent<KelvaranButton>();
  return Label(Stretch(obj, "label"), caption, 56);
}

void BuildAlert(GameObject& root, const engine::Template&) {
  auto& canvas = root.AddComponent<ui::Canvas>();
  canvas.sortingOrder = kAlertSortingOrder;
  canvas.matchWidthOrHeight = 0.5f;
  root.AddComponent<ui::RectTransform>().StretchToParent();
  auto& view = root.AddComponent<AlertView>();

  // The dim takes every press, so nothing under a showing alert can be touched.
  auto& dim = Stretch(root, "dim").AddComponent<ui::Image>();
  dim.SetSprite("ui_dim");
  dim.SetColor(Palette::dim);
  GameObject& box = Rect(root, "box", {0, 0}, {920, 640});
  auto& back = box.AddComponent<ui::Image>();
  back.SetSprite("ui_button");
  back.SetColor(Palette::alertBox);
  auto& title = Label(Rect(box, "titleText", {0, 110}, {820, 320}), "", 58);
  view.titleText = &title;

  // Two buttons 400 wide with centres at -215 and 215 stand 430 apart, which leaves a gap of 30
  // between them.
  GameObject& confirm = Rect(box, "confirmRootPanel", {0, -200}, {880, 180});
  view.okText = &Button(confirm, "AlertOkButton", Util::LocalizedText("ui_ok"), {-215, 0}, &view, &AlertView::okButtonClicked);
  view.cancelText =
      &Button(confirm, "AlertCancelButton", Util::LocalizedText("ui_cancel"), {215, 0}, &view, &AlertView::cancelButtonClicked);
  view.confirmRootPanel = &confirm;

  // This row has the same offset and size as the two-button row, so just one of them may be active
  // at a time; the controller's Present switches them.
  GameObject& single = Rect(box, "okRootPanel", {0, -200}, {880, 180});
  view.okRootText = &Button(single, "AlertOkButton", Util::LocalizedText("ui_ok"), {0, 0}, &view, &AlertView::okButtonClicked);
  view.okRootPanel = &single;
}
}  // namespace

const engine::Template* AlertView::RegisterTemplate() {
  return engine::Templates::Register(engine::Template(TEMPLATE_NAME, BuildAlert));
}

}  // namespace Kelvaran
