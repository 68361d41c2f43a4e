#include "scenes/SceneKit.h"

#include "platform/anim/Animator.h"
#include "platform/media/SpriteRenderer.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "screens/KelvaranButton.h"

namespace scenes {
using namespace engine;

GameObject& Child(GameObject& parent, const std::string& name, Vector3 localPosition) {
  GameObject& obj = parent.scene().Create(name, &parent.transform());
  obj.transform().SetLocalPosition(localPosition);
  return obj;
}

SpriteRenderer& Sprite(GameObject& obj, const std::string& sprite, const char* layer, int order) {
  auto& r = obj.AddComponent<SpriteRenderer>();
  r.SetSprite(sprite);
  r.sortingLayerName = layer;
  r.sortingOrder = order;
  return r;
}

GameObject& SpriteChild(GameObject& parent, const std::string& name, const std::string& sprite, Vector3 localPosition,
                        const char* layer, int order) {
  GameObject& obj = Child(parent, name, localPosition);
  Sprite(obj, sprite, layer, order);
  return obj;
}

Animator& AnimatorOn(GameObject& obj, const std::string& controller) {
  auto& a = obj.AddComponent<Animator>();
  if (!a.SetController(controller)) {
    std::fprintf(stderr, "zorblast: the animation controller '%s' is missing or broken\n", controller.c_str());
    std::abort();  // a wiring error: every controller is packed with the game and validated by the tests
  }
  return a;
}

void TriggerBox(GameObject& obj, Vector2 size, Vector2 offset) {
  auto& box = obj.AddComponent<BoxCollider2D>();
  box.size = size;
  box.offset = offset;
  box.isTrigger = true;
}

GameObject& UiRect(GameObject& parent, const std::string& name, Vector2 anchor, Vector2 offset, Vector2 size) {
  GameObject& obj = parent.scene().Create(name, &parent.transform());
  auto& rt = obj.AddComponent<ui::RectTransform>();
  rt.anchorMin = rt.anchorMax = rt.pivot = anchor;
  rt.anchoredPosition = offset;
  rt.sizeDelta = size;
  return obj;
}

GameObject& UiStretch(GameObject& parent, const std::string& name) {
  GameObject& obj = parent.scene().Create(name, &parent.transform());
  obj.AddComponent<ui::RectTransform>().StretchToParent();
  return obj;
}

ui::Image& UiImage(GameObject& obj, const std::string& sprite, Color color) {
  auto& img = obj.AddComponent<ui::Image>();
  img.SetSprite(sprite);
  img.SetColor(color);
  return img;
}

ui::Text& UiText(GameObject& obj, const std::string& text, int fontSize, Color color) {
  auto& t = obj.AddComponent<ui::Text>();
  t.SetText(text);
  t.fontSize = fontSize;
  t.SetColor(color);
  t.alignment = ui::TextAnchor::MiddleCenter;
  t.fontStyle = ui::FontStyle::Bold;  // thin strokes get lost at phone size
  return t;
}

ui::Button& UiButton(GameObject& parent, const std::string& name, const std::string& label, Vector2 anchor,
                     Vector2 offset, Vector2 size, std::function<void()> onClick) {
  GameObject& obj = UiRect(parent, name, anchor, offset, size);
  UiImage(obj, "ui_button");
  auto& button = obj.AddComponent<ui::Button>();
  if (onClick) button.onClick.AddListener(std::move(onClick));
  obj.AddComponent<Kelvaran::KelvaranButton>();  // click sound and shake
  if (!label.empty()) UiText(UiStretch(obj, "label"), label, 56);
  return button;
}

ui::Button& UiIconButton(GameObject& parent, const std::string& name, const std::string& icon,
                         const std::string& caption, Vector2 anchor, Vector2 offset, std::function<void()> onClick,
                         float size) {
  ui::Button& button = UiButton(parent, name, "", anchor, offset, {size, size}, std::move(onClick));
  GameObject& obj = button.gameObject();
  UiImage(UiRect(obj, "icon", {0.5f, 0.5f}, {0, 0}, {size * 0.68f, size * 0.68f}), icon).raycastTarget = false;
  if (!caption.empty()) {
    GameObject& label = UiRect(obj, "caption", {0.5f, 0}, {0, -8}, {size + 110, 52});
    label.GetComponent<ui::RectTransform>()->pivot = {0.5f, 1};
    UiText(label, caption, 36).raycastTarget = false;
  }
  return button;
}

GameObject& UiWindow(GameObject& screen, Vector2 size, const std::string& title) {
  UiImage(screen, "ui_dim", Color{0, 0, 0, 0.7f});
  GameObject& window = UiRect(screen, "window", {0.5f, 0.5f}, {0, 0}, size);
  UiImage(window, "ui_panel");
  GameObject& heading = UiRect(window, "title", {0.5f, 1}, {0, -50}, {size.x - 200, 130});
  UiText(heading, title, 72, Color::FromHex("ffd23f")).raycastTarget = false;
  return window;
}

ui::Button& UiCloseButton(GameObject& window, const std::string& name, std::function<void()> onClick) {
  ui::Button& button = UiButton(window, name, "", {1, 1}, {-30, -30}, {130, 130}, std::move(onClick));
  UiImage(UiRect(button.gameObject(), "icon", {0.5f, 0.5f}, {0, 0}, {80, 80}), "icon_close").raycastTarget = false;
  return button;
}

}  // namespace scenes
